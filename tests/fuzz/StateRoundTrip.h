#pragma once
// What must hold for any file whatever: it is recognised or refused with a reason, a state
// it gives can be read field by field, writing that state back and reading it again gives
// the same state (a plain one the same bytes), and a one-byte work-RAM write comes back as
// exactly that byte changed. Shared by the fuzz target and the regression test of its finds.

#include <QString>

#include <cstdint>
#include <span>

// Empty when everything held; otherwise what did not.
QString CheckStateRoundTrip(std::span<const std::uint8_t> file);
