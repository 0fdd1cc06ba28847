// The player's options and bindings as read from a store file and applied. An
// input is a store file; once it is open every option reads in its range (a
// flag 0 or 1, a choice a whole index) and as text that reads back, no key or
// button drives two actions, setting each option to what it reads changes
// nothing, a swap of two bindings keeps them apart, and what is saved reads
// back the same.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <source_location>
#include <string>

#include "engine/core/hash.h"
#include "engine/core/log.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "fuzz/fuzz_support.h"
#include "platform/options/bindings.h"
#include "platform/options/options.h"

namespace {

namespace options = platform::options;
using options::Action;
using options::Id;

// A broken promise: the line that says which, then the crash the fuzzer records.
void require(bool ok, std::source_location at = std::source_location::current()) {
    if (ok) return;
    std::fprintf(stderr, "options_fuzz: the check on line %u fails\n", unsigned(at.line()));
    std::abort();
}

struct Read {
    std::array<float, options::option_count> values{};
    std::array<options::Key, options::action_count> keys{};
    std::array<std::optional<options::PadButton>, options::action_count> pads{};
    bool operator==(const Read&) const = default;
};

// Everything the options and bindings read, checked on the way.
Read read_all() {
    Read r;
    for (const options::Option& o : options::all()) {
        const float v = options::number(o.id);
        require(std::isfinite(v) && v >= o.min && v <= o.max);
        if (o.kind != options::Kind::Number) require(v == std::floor(v));
        if (o.kind == options::Kind::Flag) require(options::flag(o.id) == (v != 0));
        if (o.kind == options::Kind::Choice) require(options::choice(o.id) == int(v));
        try {
            const float back = options::parse(o, options::text(o.id));
            if (o.kind != options::Kind::Number) require(back == v);
        } catch (const engine::DataError&) {
            std::abort();  // what an option says of itself must read back
        }
        r.values[size_t(o.id)] = v;
    }
    for (const options::ActionInfo& a : options::actions()) {
        const size_t i = size_t(a.action);
        r.keys[i] = options::key_of(a.action);
        r.pads[i] = options::pad_of(a.action);
        require(options::action_of_key(r.keys[i]) == a.action);
        for (size_t j = 0; j < i; ++j) {
            require(r.keys[j] != r.keys[i]);
            require(!r.pads[i] || r.pads[j] != r.pads[i]);
        }
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::scratch_dir() + "/options.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    engine::LogCapture capture;
    auto& store = engine::stored_settings();
    store.set_flush(false);  // a scratch store
    store.open(path);
    std::remove((path + ".corrupt-1").c_str());  // an unreadable input moved aside
    options::reset_cache();
    const Read before = read_all();

    // Each option set to what it reads: the same values, now all stored.
    for (const options::Option& o : options::all()) options::set(o.id, before.values[size_t(o.id)]);
    require(read_all().values == before.values);

    // Two actions, picked by the input, swap keys and buttons.
    const uint64_t h = engine::fnv1a(fuzz::as_text(data, size));
    const Action a = Action(h % options::action_count);
    const Action b = Action((h / options::action_count) % options::action_count);
    options::bind_key(a, before.keys[size_t(b)]);
    Read swapped = read_all();
    require(swapped.keys[size_t(a)] == before.keys[size_t(b)]);
    require(swapped.keys[size_t(b)] == before.keys[size_t(a)]);
    if (const auto button = before.pads[size_t(b)]) {
        options::bind_pad(a, *button);
        swapped = read_all();
        require(swapped.pads[size_t(a)] == button);
        if (a != b) require(swapped.pads[size_t(b)] == before.pads[size_t(a)]);
    }

    // Saved and opened again: what was read before the save.
    require(store.save());
    store.open(path);
    require(read_all() == swapped);
    store.delete_all();
    store.save();
    return 0;
}
