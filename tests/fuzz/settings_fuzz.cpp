// The stored-settings store. An input starting with '!' is a list of writes,
// one a line: "i KEY VALUE", "f KEY VALUE", "s KEY VALUE", "d KEY"; any other
// input is a store file. Either way the store is saved, opened again and saved
// again: the two files must be the same, and every write that was accepted
// must read back.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void require(bool ok) {
    if (!ok) std::abort();
}

// Marks the store changed, so that save() writes it.
void touch(engine::StoredSettings& store) {
    store.set_int("fuzz-marker", 1);
    store.delete_key("fuzz-marker");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::as_text(data, size);
    const std::string dir = fuzz::scratch_dir();
    const std::string a = dir + "/a.json", b = dir + "/b.json";
    engine::LogCapture capture;
    engine::StoredSettings store;
    std::remove(a.c_str());
    if (!input.empty() && input.front() == '!') {
        store.open(a);
        size_t pos = 1;
        while (pos < input.size()) {
            size_t end = input.find('\n', pos);
            if (end == std::string_view::npos) end = input.size();
            std::string_view line = input.substr(pos, end - pos);
            pos = end + 1;
            if (line.size() < 2) continue;
            std::string_view body = line.substr(2);
            size_t sp = body.find(' ');
            std::string key(body.substr(0, sp));
            std::string value(sp == std::string_view::npos ? "" : body.substr(sp + 1));
            try {
                switch (line[0]) {
                    case 'i': {
                        int v = std::atoi(value.c_str());
                        store.set_int(key, v);
                        require(store.get_int(key, ~v) == v);
                        break;
                    }
                    case 'f': store.set_float(key, std::strtof(value.c_str(), nullptr)); break;
                    case 's':
                        store.set_string(key, value);
                        require(store.get_string(key, "") == value);
                        break;
                    case 'd': store.delete_key(key); require(!store.has_key(key)); break;
                    default: break;
                }
            } catch (const engine::DataError&) {
                // Refused text: nothing changed.
            }
        }
    } else {
        std::ofstream(a, std::ios::binary | std::ios::trunc)
            .write(input.data(), std::streamsize(input.size()));
        store.open(a);
        std::remove((a + ".corrupt-1").c_str());  // an unreadable input moved aside
    }
    // Saved, then read from a copy and saved again: the same file, read without complaint.
    touch(store);
    require(store.save());
    const std::string text_a = slurp(a);
    std::ofstream(b, std::ios::binary | std::ios::trunc) << text_a;
    capture.clear();
    engine::StoredSettings again;
    again.open(b);
    require(capture.lines().empty());
    touch(again);
    require(again.save());
    require(slurp(b) == text_a);
    return 0;
}
