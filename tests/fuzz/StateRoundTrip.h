#pragma once
// What must hold for any file whatever: it is recognised or refused with a reason, a state
// it gives can be read field by field, and writing that state back and reading it again
// gives the same state. Shared by the fuzz target and the regression test of its finds.

#include <QString>

#include <cstdint>
#include <span>

// Empty when everything held; otherwise what did not.
QString CheckStateRoundTrip(std::span<const std::uint8_t> file);
