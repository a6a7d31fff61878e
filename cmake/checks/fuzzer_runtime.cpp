// Links only when the compiler has libFuzzer's runtime: the runtime supplies main.
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) {
    return 0;
}
