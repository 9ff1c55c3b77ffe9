// The libFuzzer entry of one fuzz program; RR_FUZZ_ENTRY names the function it feeds.
#include <cstddef>
#include <cstdint>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rr::fuzz::RR_FUZZ_ENTRY({reinterpret_cast<const char*>(data), size});
    return 0;
}
