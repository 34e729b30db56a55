// libFuzzer target: any bytes as a save-state file, through recognising, decoding, reading
// work RAM and encoding again.

#include "StateRoundTrip.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString failure = CheckStateRoundTrip({data, size});
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
