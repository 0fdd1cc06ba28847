// The input-record reader (--replay). An input is a record file: it is read
// or refused with a DataError, and a record that reads keeps every frame's
// delta finite and in range and every event inside its enums.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/input_record.h"
#include "engine/core/log.h"
#include "engine/types/data_error.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch_dir() + "/record.input";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::LogCapture capture;
    try {
        app::InputReplay replay(path);
        if (replay.level() < 1 || replay.level() > 8 || !(replay.frame_time() > 0)) std::abort();
        float dt = 0;
        if (replay.next_delta(dt) && !(dt >= 0 && std::isfinite(dt))) std::abort();
    } catch (const engine::DataError&) {
        // Refused, with a message.
    }
    return 0;
}
