// Console commands of the sound manager:
//   sound-play NAME               play an interface sound
//   sound-music NAME|none         start music (the previous fades out); none stops it
//   sound-volume sound|music X    set a volume through the settings asset
//   sound-mute sound|music BOOL   set a mute through the settings asset
//   sound-calls                   print the interface sounds played, numbered as in the call record
//   sound-status                  print the volumes, mutes, music and voices playing
//   expect-sound NAME             fail unless NAME started playing since the last expect-sound
//   expect-sound-volume NAME X    fail unless the newest voice of NAME has volume X
//   expect-sound-pan NAME X       fail unless the newest voice of NAME has pan X (-1..1)
#include <cmath>
#include <sstream>

#include "engine/console/console.h"
#include "engine/core/call_record.h"
#include "platform/sound/sound_manager.h"

namespace platform::sound {
namespace {

using engine::Console;
using engine::DataError;
using engine::ExpectationFailed;

// Highest voice id that a passed expect-sound has already accounted for. Voice ids start at 1, so
// 0 puts every voice after the cursor, and because ids keep growing across manager resets the
// cursor need not be reset with the manager.
VoiceId g_expect_cursor = 0;

// Gives the expect commands the backend whose voices they inspect. It starts the manager if
// nothing has yet, and fails with a DataError when another kind of backend is installed. The
// reference lasts until set_backend() or reset() replaces that backend, so use it within one
// command.
RecordingBackend& recording(const char* command) {
    RecordingBackend* r = SoundManager::instance().recording();
    if (!r) throw DataError(std::string(command) + " needs the recording sound backend");
    return *r;
}

// sound|music at args[0]: whether it names the music.
bool music_arg(const char* cmd, const Console::Args& a) {
    return Console::word_arg(cmd, a[0], {"sound", "music"}) == 1;
}

void play(Console&, const Console::Args& a, std::string_view) {
    SoundManager::instance().play_interface_sound(a[0]);
}

void music(Console&, const Console::Args& a, std::string_view) {
    if (a[0] == "none")
        SoundManager::instance().stop_music();
    else
        SoundManager::instance().play_music(a[0]);
}

void volume(Console&, const Console::Args& a, std::string_view) {
    bool of_music = music_arg("sound-volume", a);
    float v = float(Console::number_arg("sound-volume", a[1], 0, 1));
    if (of_music)
        SoundManager::instance().set_music_volume(v);
    else
        SoundManager::instance().set_sound_volume(v);
}

void mute(Console&, const Console::Args& a, std::string_view) {
    bool of_music = music_arg("sound-mute", a);
    bool on = Console::bool_arg("sound-mute", a[1]);
    if (of_music)
        SoundManager::instance().set_music_muted(on);
    else
        SoundManager::instance().set_sound_muted(on);
}

void calls(Console& c, const Console::Args&, std::string_view) {
    for (const engine::CallRecord::Call& call : engine::CallRecord::calls())
        if (call.text.starts_with("sound "))
            c.print("call " + std::to_string(call.number) + " (frame " +
                    std::to_string(call.frame) + "): " + call.text);
}

void status(Console& c, const Console::Args&, std::string_view) {
    SoundManager& m = SoundManager::instance();
    std::ostringstream out;
    out << "sound: music volume " << m.music_volume() << (m.music_muted() ? " (muted)" : "")
        << ", sound volume " << m.sound_volume() << (m.sound_muted() ? " (muted)" : "")
        << ", music " << (m.music() ? m.music()->clip->name : std::string("none")) << ", "
        << m.voices().size() << " voice(s)" << (m.paused() ? ", paused" : "");
    c.print(out.str());
}

void expect_sound(Console&, const Console::Args& a, std::string_view) {
    const RecordingBackend& r = recording("expect-sound");
    VoiceId newest = g_expect_cursor;
    bool found = false;
    for (const auto& v : r.voices()) {
        if (v.id <= g_expect_cursor) continue;
        newest = std::max(newest, v.id);
        found = found || v.clip == a[0];
    }
    if (!found)
        throw ExpectationFailed("no sound \"" + a[0] + "\" started since the last expect-sound");
    g_expect_cursor = newest;
}

void expect_volume(Console&, const Console::Args& a, std::string_view) {
    float want = Console::float_arg("expect-sound-volume", a[1]);
    const RecordingBackend::Voice* v = recording("expect-sound-volume").last(a[0]);
    if (!v) throw ExpectationFailed("no sound \"" + a[0] + "\" has played");
    if (std::fabs(v->volume - want) > 1e-4f)
        throw ExpectationFailed("sound \"" + a[0] + "\" plays at volume " +
                                std::to_string(v->volume) + ", expected " + a[1]);
}

void expect_pan(Console&, const Console::Args& a, std::string_view) {
    float want = Console::float_arg("expect-sound-pan", a[1]);
    const RecordingBackend::Voice* v = recording("expect-sound-pan").last(a[0]);
    if (!v) throw ExpectationFailed("no sound \"" + a[0] + "\" has played");
    if (std::fabs(v->pan - want) > 1e-3f)
        throw ExpectationFailed("sound \"" + a[0] + "\" plays at pan " + std::to_string(v->pan) +
                                ", expected " + a[1]);
}

}  // namespace

void install_sound_commands() {
    Console::add({"sound-play", "sound-play NAME", "play an interface sound", 1, 1, play});
    Console::add({"sound-music", "sound-music NAME|none",
                  "start music (the previous fades out); none stops it", 1, 1, music});
    Console::add({"sound-volume", "sound-volume sound|music X",
                  "set a volume through the settings asset", 2, 2, volume});
    Console::add({"sound-mute", "sound-mute sound|music BOOL",
                  "set a mute through the settings asset", 2, 2, mute});
    Console::add({"sound-calls", "sound-calls",
                  "print the interface sounds played (name, volume, muted), numbered as in the "
                  "call record",
                  0, 0, calls});
    Console::add({"sound-status", "sound-status",
                  "print the volumes, mutes, music and voices playing", 0, 0, status});
    Console::add({"expect-sound", "expect-sound NAME",
                  "fail unless NAME started playing since the last expect-sound", 1, 1,
                  expect_sound});
    Console::add({"expect-sound-volume", "expect-sound-volume NAME X",
                  "fail unless the newest voice of NAME has volume X", 2, 2, expect_volume});
    Console::add({"expect-sound-pan", "expect-sound-pan NAME X",
                  "fail unless the newest voice of NAME has pan X (-1..1)", 2, 2, expect_pan});
}

}  // namespace platform::sound
