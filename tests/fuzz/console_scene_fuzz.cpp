// Console scripts against a small scene of engine components (tests/fuzz/assets).
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run_script(fuzz::as_text(data, size), fuzz::source_path("tests/fuzz/assets"), "Small");
    return 0;
}
