// Console scripts against the game's GamePlay scene (level 1 selected).
#include <cstdint>

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run_script(fuzz::as_text(data, size), fuzz::source_path("assets"), "GamePlay");
    return 0;
}
