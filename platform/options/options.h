#pragma once
// The player's options: one table of every option the options screen, the
// console and the command line read and write, with its stored-settings key,
// kind, default and range. The shooter kit reads the controls and game options,
// the window the video ones, the sound manager gets the volumes.
//
//   float s = options::number(options::Id::MouseSensitivity);
//   options::set(options::Id::FieldOfView, 90);          // stored at once
//   options::set_text("difficulty", "hard");             // console, --set
//
// Kinds: a number (stored as a float, within [min, max]), an on/off flag (stored
// as the integer 1 or 0) or a choice among named values (stored as the integer
// index). Reading is always allowed and cheap: values are kept in memory and read
// again from the store only when the store changed (StoredSettings::revision). A
// stored value out of range, of the wrong type or not a number reads as the
// default, with one warning per option naming the key and the value.
//
// The three volumes go through the sound manager: setting one gives it music
// volume master x music and sound volume master x effects (its Music and Sound
// mutes are left alone).
//
// A value set "for this run" (the command line's --set) is held in memory only
// and wins over the store until the option is set again.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::options {

enum class Kind : uint8_t { Number, Flag, Choice };

enum class Id : uint8_t {
    // Controls
    MouseSensitivity, InvertY, PadLookSpeed, PadDeadZone, TouchSensitivity, AutofireDefault,
    AutoReload, AimAssistPad, AimAssistTouch, AimAssistMouse, AimMode, AimSensitivity,
    // Game
    Difficulty, FieldOfView, HeadBob, ShowFps,
    // Audio
    MasterVolume, MusicVolume, EffectsVolume,
    // Video
    Fullscreen, Resolution, Vsync, FrameRateCap, Quality,
};
inline constexpr int option_count = int(Id::Quality) + 1;

struct Option {
    Id id;
    std::string_view name;     // console and command-line name
    std::string_view key;      // stored-settings key
    std::string_view section;  // "controls", "game", "audio", "video"
    std::string_view title;    // as the options screen shows it
    Kind kind;
    float def, min, max;
    float step;  // a press of Left/Right on the options screen
    std::span<const std::string_view> choices;  // a choice's values, by index
};

std::span<const Option> all();
const Option& option(Id id);
// By name or by stored key (case ignored); none when there is no such option.
const Option* find(std::string_view name_or_key);

float number(Id id);
bool flag(Id id);
int choice(Id id);

// Stores the value (clamped to the range; a flag is on when not 0, a choice
// rounds and clamps its index) and drops a value set for this run.
void set(Id id, float value);
// Held for this run only: nothing is stored.
void set_for_run(Id id, float value);
// The value as the console writes it: "0.15", "on", "hard", "1920x1080".
std::string text(Id id);
// The decimals the options screen shows a number with: none for a range of
// ten or more (degrees, pixels a second, frames a second), two below.
int shown_decimals(const Option& o);
// A number as the options screen shows it: rounded to shown_decimals, the
// field of view in degrees ("90°").
std::string shown_number(Id id);
// What the option takes: "0.01 to 1", "on or off", "easy, normal, hard".
std::string range_text(const Option& o);
// Reads a value written as text ("on"/"off"/"1"/"0", a choice's name or index, a
// number); raises engine::DataError naming the option and the range on bad text.
float parse(const Option& o, std::string_view text);
// set() / set_for_run() from text; the option by name or key (DataError when unknown).
void set_text(std::string_view name_or_key, std::string_view value, bool for_run = false);

// The aim mode's choices: the sights while the aim control is held, or from
// one press to the next.
inline constexpr int aim_hold = 0;
inline constexpr int aim_toggle = 1;

// The resolution choice as pixels.
struct Size {
    int width, height;
};
Size resolution_size(int index);
// The quality option's "auto" (its last choice): the window picks the render quality.
inline constexpr int quality_auto = 6;
// The name of a render quality level 0..5 ("lowest" .. "highest").
std::string_view quality_name(int level);

// Whether the player chose a value (stored or for this run), rather than the default.
bool chosen(Id id);

// Forgets what was read and the warnings given (tests).
void reset_cache();

}  // namespace platform::options
