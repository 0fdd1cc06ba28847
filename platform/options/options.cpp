/*
 * Keeps the player's options as one constant table and one shared cache, and turns them to and
 * from stored values and text. A read goes through value(), which lets refresh() reload the cache
 * when the store's revision has moved, then prefers a value held for this run. A write is
 * normalised first, then goes to the store or to the run slot, and a volume change is passed on to
 * the sound manager afterwards. Stored values and typed text are checked strictly and refused when
 * out of range, while values set from code are clamped.
 */
#include "platform/options/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "engine/types/json_text.h"
#include "platform/sound/sound_manager.h"

namespace platform::options {
namespace {

// In these lists the position of a name is the integer that gets stored, so reordering or
// inserting names changes what existing settings mean.
constexpr std::string_view aim_modes[] = {"hold", "toggle"};
constexpr std::string_view difficulties[] = {"easy", "normal", "hard"};
constexpr std::string_view resolutions[] = {"1024x576", "1280x720", "1366x768", "1600x900",
                                            "1920x1080", "2560x1440"};
// Runs parallel to the resolution names above: index 1 is "1280x720" there and {1280, 720} here.
constexpr Size resolution_sizes[] = {{1024, 576}, {1280, 720}, {1366, 768},
                                     {1600, 900}, {1920, 1080}, {2560, 1440}};
// The window's render qualities by level, then "auto": the best the machine holds
// (the window steps it down and up with the frame time).
constexpr std::string_view qualities[] = {"lowest", "low",     "medium", "high",
                                          "higher", "highest", "auto"};

using K = Kind;
// clang-format off
const Option table[] = {
    {Id::MouseSensitivity, "mouse_sensitivity", "opt.mouse_sensitivity", "controls", "Mouse sensitivity", K::Number, 0.15f, 0.01f, 1.0f, 0.01f, {}},
    {Id::InvertY, "invert_y", "opt.invert_y", "controls", "Invert Y", K::Flag, 0, 0, 1, 1, {}},
    {Id::PadLookSpeed, "pad_look_speed", "opt.pad_look_speed", "controls", "Gamepad look speed", K::Number, 160, 30, 400, 10, {}},
    {Id::PadDeadZone, "pad_dead_zone", "opt.pad_dead_zone", "controls", "Gamepad dead zone", K::Number, 0.18f, 0, 0.9f, 0.02f, {}},
    {Id::TouchSensitivity, "touch_sensitivity", "opt.touch_sensitivity", "controls", "Touch look sensitivity", K::Number, 0.25f, 0.02f, 2.0f, 0.05f, {}},
    {Id::AutofireDefault, "autofire", "opt.autofire", "controls", "Autofire at start", K::Flag, 1, 0, 1, 1, {}},
    {Id::AutoReload, "auto_reload", "opt.auto_reload", "controls", "Reload when empty", K::Flag, 1, 0, 1, 1, {}},
    {Id::AimAssistPad, "aim_assist_pad", "opt.aim_assist_pad", "controls", "Aim assist (gamepad)", K::Flag, 1, 0, 1, 1, {}},
    {Id::AimAssistTouch, "aim_assist_touch", "opt.aim_assist_touch", "controls", "Aim assist (touch)", K::Flag, 1, 0, 1, 1, {}},
    {Id::AimAssistMouse, "aim_assist_mouse", "opt.aim_assist_mouse", "controls", "Aim assist (mouse)", K::Flag, 0, 0, 1, 1, {}},
    {Id::AimMode, "aim_mode", "opt.aim_mode", "controls", "Aim down sights", K::Choice, 0, 0, 1, 1, aim_modes},
    {Id::AimSensitivity, "aim_sensitivity", "opt.aim_sensitivity", "controls", "Look speed aiming", K::Number, 0.6f, 0.1f, 1.0f, 0.05f, {}},
    {Id::Difficulty, "difficulty", "fpskit.difficulty", "game", "Difficulty", K::Choice, 1, 0, 2, 1, difficulties},
    {Id::FieldOfView, "field_of_view", "opt.field_of_view", "game", "Field of view", K::Number, 60, 60, 110, 5, {}},
    {Id::HeadBob, "head_bob", "opt.head_bob", "game", "Head bob", K::Flag, 1, 0, 1, 1, {}},
    {Id::ShowFps, "show_fps", "opt.show_fps", "game", "Show FPS", K::Flag, 0, 0, 1, 1, {}},
    {Id::MasterVolume, "master_volume", "opt.master_volume", "audio", "Master volume", K::Number, 1, 0, 1, 0.1f, {}},
    {Id::MusicVolume, "music_volume", "opt.music_volume", "audio", "Music volume", K::Number, 1, 0, 1, 0.1f, {}},
    {Id::EffectsVolume, "effects_volume", "opt.effects_volume", "audio", "Effects volume", K::Number, 1, 0, 1, 0.1f, {}},
    {Id::Fullscreen, "fullscreen", "opt.fullscreen", "video", "Full screen", K::Flag, 0, 0, 1, 1, {}},
    {Id::Resolution, "resolution", "opt.resolution", "video", "Resolution", K::Choice, 1, 0, 5, 1, resolutions},
    {Id::Vsync, "vsync", "opt.vsync", "video", "Vertical sync", K::Flag, 1, 0, 1, 1, {}},
    {Id::FrameRateCap, "frame_rate_cap", "opt.frame_rate_cap", "video", "Frame-rate cap (0: none)", K::Number, 0, 0, 240, 30, {}},
    {Id::Quality, "quality", "opt.quality", "video", "Quality", K::Choice, 6, 0, 6, 1, qualities},
};
// clang-format on
static_assert(std::size(table) == option_count);

struct Cache {
    // Starts at the largest value so that the first refresh() finds a mismatch and reads the
    // store.
    uint64_t revision = ~uint64_t(0);
    std::array<float, option_count> values{};
    std::array<bool, option_count> stored{};
    // Refreshing leaves these alone; only set(), set_for_run() and reset_cache() change them.
    std::array<std::optional<float>, option_count> for_run{};
    std::array<bool, option_count> warned{};
};

Cache& cache() {
    static Cache c;
    return c;
}

// %g keeps six significant digits and drops trailing zeros, so 0.15f prints as "0.15" and 160 as
// "160".
std::string number_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

std::string range_text(const Option& o) {
    if (o.kind == Kind::Flag) return "on or off";
    if (o.kind == Kind::Choice) {
        std::string s;
        for (size_t i = 0; i < o.choices.size(); ++i) s += (i ? ", " : "") + std::string(o.choices[i]);
        return s;
    }
    return number_text(o.min) + " to " + number_text(o.max);
}

namespace {

bool in_range(const Option& o, float v) {
    // The finite test is needed for NaN, which compares false with both limits and would otherwise
    // pass as a number.
    if (!std::isfinite(v) || v < o.min || v > o.max) return false;
    return o.kind == Kind::Number || v == std::floor(v);
}

// The stored value, or nullopt with the reason when it cannot be used.
std::optional<float> read_stored(const Option& o, std::string& why) {
    const auto& s = engine::stored_settings();
    constexpr int no_int = INT32_MIN;
    // INT32_MIN serves as the "no integer here" answer. An integer is accepted for a number option
    // too, so a stored 90 reads as 90.0.
    int i = s.get_int(o.key, no_int);
    float v = 0;
    if (i != no_int) {
        v = float(i);
    } else if (o.kind == Kind::Number &&
               !(s.get_float(o.key, -1) == -1 && s.get_float(o.key, -2) == -2)) {
        v = s.get_float(o.key, 0);  // a float (perhaps not a number: refused below)
    } else {
        std::string str = s.get_string(o.key, "\x01");
        why = str != "\x01" ? "the text \"" + engine::excerpt(str) + "\""
                            : std::string(o.kind == Kind::Number ? "no number" : "no whole number");
        return std::nullopt;
    }
    if (!in_range(o, v)) {
        why = number_text(v) + ", not " + range_text(o);
        return std::nullopt;
    }
    return v;
}

// Reloads every option in one pass, falling back to the default for a missing or refused value. A
// missing key is silent; a refused one is logged.
void refresh() {
    Cache& c = cache();
    uint64_t rev = engine::stored_settings().revision();
    if (c.revision == rev) return;
    // Recorded before the loop because the warning calls text(), which returns here through
    // value(). With the old revision still in place, that call would read the whole table again
    // inside this pass.
    c.revision = rev;
    const auto& s = engine::stored_settings();
    for (const Option& o : table) {
        size_t k = size_t(o.id);
        c.values[k] = o.def;
        c.stored[k] = false;
        if (!s.has_key(o.key)) continue;
        std::string why;
        if (auto v = read_stored(o, why)) {
            c.values[k] = *v;
            c.stored[k] = true;
            // A usable value rearms the warning, so a later bad one is reported again.
            c.warned[k] = false;
        } else if (!c.warned[k]) {
            c.warned[k] = true;
            engine::Log::warning("Options: " + std::string(o.key) + " holds " + why + "; using " +
                                 std::string(o.name) + " " + text(o.id) + " (the default)");
        }
    }
}

float value(Id id) {
    refresh();
    const Cache& c = cache();
    const auto& run = c.for_run[size_t(id)];
    return run ? *run : c.values[size_t(id)];
}

// Makes a value from code fit its option instead of refusing it. For difficulty, 1.6 rounds to 2,
// and 7 is clamped to 2. A value that is not finite becomes the default before the other steps,
// since clamping would let NaN through.
float normalise(const Option& o, float v) {
    if (!std::isfinite(v)) v = o.def;
    if (o.kind == Kind::Flag) return v != 0 ? 1.0f : 0.0f;
    if (o.kind == Kind::Choice) v = std::round(v);
    return std::clamp(v, o.min, o.max);
}

}  // namespace

std::span<const Option> all() { return table; }

// Uses the id as the table index, so the table rows must stay in the order of the Id enum; the
// static_assert checks only their number.
const Option& option(Id id) { return table[size_t(id)]; }

const Option* find(std::string_view name) {
    for (const Option& o : table)
        if (engine::same_ignoring_case(o.name, name) || engine::same_ignoring_case(o.key, name)) return &o;
    return nullptr;
}

float number(Id id) { return value(id); }
bool flag(Id id) { return value(id) != 0; }
int choice(Id id) { return int(value(id)); }

namespace {
// The volume sliders through the sound manager: its music and sound volumes are
// the master volume times the music or effects volume (the Music and Sound
// toggles still mute what they mute).
void apply_audio(Id id) {
    if (id != Id::MasterVolume && id != Id::MusicVolume && id != Id::EffectsVolume) return;
    auto& sm = platform::sound::SoundManager::instance();
    // Master enters both products, so a change to one slider sends both volumes: master 0.5 with
    // music 0.8 gives music 0.4. The factors are read back through number(), so callers must store
    // or hold the new value first.
    float master = number(Id::MasterVolume);
    sm.set_music_volume(master * number(Id::MusicVolume));
    sm.set_sound_volume(master * number(Id::EffectsVolume));
}
}  // namespace

void set(Id id, float v) {
    const Option& o = option(id);
    v = normalise(o, v);
    // Dropped because a value held for this run would otherwise keep hiding the one being stored.
    cache().for_run[size_t(id)].reset();
    auto& s = engine::stored_settings();
    if (o.kind == Kind::Number) s.set_float(o.key, v);
    else s.set_int(o.key, int(v));
    apply_audio(id);
}

void set_for_run(Id id, float v) {
    cache().for_run[size_t(id)] = normalise(option(id), v);
    apply_audio(id);
}

// A stored value equal to the default still counts as chosen, while a refused one does not.
bool chosen(Id id) {
    refresh();
    return cache().for_run[size_t(id)].has_value() || cache().stored[size_t(id)];
}

std::string text(Id id) {
    const Option& o = option(id);
    float v = value(id);
    switch (o.kind) {
        case Kind::Flag:
            return v != 0 ? "on" : "off";
        case Kind::Choice:
            return std::string(o.choices[size_t(std::clamp(int(v), 0, int(o.choices.size()) - 1))]);
        case Kind::Number:
            break;
    }
    return number_text(v);
}

// Field of view spans 110 - 60 = 50 and shows no decimals; mouse sensitivity spans 0.99 and shows
// two.
int shown_decimals(const Option& o) { return o.max - o.min >= 10 ? 0 : 2; }

std::string shown_number(Id id) {
    const Option& o = option(id);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f%s", shown_decimals(o), double(value(id)),
                  id == Id::FieldOfView ? "\u00b0" : "");
    return buf;
}

float parse(const Option& o, std::string_view t) {
    auto bad = [&]() -> engine::DataError {
        return engine::DataError("option " + std::string(o.name) + " takes " + range_text(o) +
                                 ", not \"" + engine::excerpt(t) + "\"");
    };
    if (o.kind == Kind::Flag) {
        for (std::string_view on : {"on", "1", "true", "yes"})
            if (engine::same_ignoring_case(t, on)) return 1;
        for (std::string_view off : {"off", "0", "false", "no"})
            if (engine::same_ignoring_case(t, off)) return 0;
        throw bad();
    }
    // Names are tried first, then the text falls through to be read as an index: "hard" and "2"
    // both give 2 for difficulty.
    if (o.kind == Kind::Choice)
        for (size_t i = 0; i < o.choices.size(); ++i)
            if (engine::same_ignoring_case(t, o.choices[i])) return float(i);
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be consumed, so "90x" is refused, as is empty text. in_range() also
    // turns away "nan", "inf" and a fractional choice index such as "1.5".
    if (ec != std::errc() || end != t.data() + t.size() || !in_range(o, v)) throw bad();
    return v;
}

void set_text(std::string_view name, std::string_view v, bool for_run) {
    const Option* o = find(name);
    if (!o) throw engine::DataError("no option \"" + engine::excerpt(name) + "\"");
    // Parsed before anything is written, so bad text throws and leaves the option as it was.
    float x = parse(*o, v);
    if (for_run) set_for_run(o->id, x);
    else set(o->id, x);
}

Size resolution_size(int index) {
    return resolution_sizes[size_t(std::clamp(index, 0, int(std::size(resolution_sizes)) - 1))];
}

std::string_view quality_name(int level) {
    // The upper limit is quality_auto - 1 = 5, so passing 6 gives "highest" and not "auto".
    return qualities[size_t(std::clamp(level, 0, quality_auto - 1))];
}

// Also drops the values held for this run. The store is not touched, and no volumes are sent to
// the sound manager.
void reset_cache() { cache() = Cache{}; }

}  // namespace platform::options
