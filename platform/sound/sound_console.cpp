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

VoiceId g_expect_cursor = 0;

bool parse_bool(const std::string& s, const char* usage) {
    if (s == "true" || s == "1") return true;
    if (s == "false" || s == "0") return false;
    throw DataError(std::string("usage: ") + usage + " (\"" + s + "\" is not true or false)");
}

float parse_float(const std::string& s, const char* usage) {
    try {
        size_t used = 0;
        float v = std::stof(s, &used);
        if (used == s.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    throw DataError(std::string("usage: ") + usage + " (\"" + s + "\" is not a number)");
}

bool is_music(const std::string& which, const char* usage) {
    if (which == "music") return true;
    if (which == "sound") return false;
    throw DataError(std::string("usage: ") + usage);
}

void need(const Console::Args& args, size_t n, const char* usage) {
    if (args.size() < n) throw DataError(std::string("usage: ") + usage);
}

RecordingBackend& recording(const char* command) {
    RecordingBackend* r = SoundManager::instance().recording();
    if (!r) throw DataError(std::string(command) + " needs the recording sound backend");
    return *r;
}

}  // namespace

void install_sound_commands() {
    Console::add_command("sound-play", "sound-play NAME", "play an interface sound",
                         [](Console&, const Console::Args& a, std::string_view) {
                             need(a, 1, "sound-play NAME");
                             SoundManager::instance().play_interface_sound(a[0]);
                         });
    Console::add_command("sound-music", "sound-music NAME|none",
                         "start music (the previous fades out); none stops it",
                         [](Console&, const Console::Args& a, std::string_view) {
                             need(a, 1, "sound-music NAME|none");
                             if (a[0] == "none")
                                 SoundManager::instance().stop_music();
                             else
                                 SoundManager::instance().play_music(a[0]);
                         });
    Console::add_command("sound-volume", "sound-volume sound|music X",
                         "set a volume through the settings asset",
                         [](Console&, const Console::Args& a, std::string_view) {
                             const char* usage = "sound-volume sound|music X";
                             need(a, 2, usage);
                             bool music = is_music(a[0], usage);
                             float v = parse_float(a[1], usage);
                             if (!(v >= 0 && v <= 1))
                                 throw DataError(std::string("usage: ") + usage + " (\"" + a[1].substr(0, 24) +
                                                 "\": a volume is 0 to 1)");
                             if (music)
                                 SoundManager::instance().set_music_volume(v);
                             else
                                 SoundManager::instance().set_sound_volume(v);
                         });
    Console::add_command("sound-mute", "sound-mute sound|music BOOL",
                         "set a mute through the settings asset",
                         [](Console&, const Console::Args& a, std::string_view) {
                             const char* usage = "sound-mute sound|music BOOL";
                             need(a, 2, usage);
                             bool music = is_music(a[0], usage);
                             bool on = parse_bool(a[1], usage);
                             if (music)
                                 SoundManager::instance().set_music_muted(on);
                             else
                                 SoundManager::instance().set_sound_muted(on);
                         });
    Console::add({"sound-calls", "sound-calls",
                  "print the interface sounds played (name, volume, muted), numbered as in the "
                  "call record",
                  0, 0, [](Console& c, const Console::Args&, std::string_view) {
                      for (const engine::CallRecord::Call& call : engine::CallRecord::calls())
                          if (call.text.starts_with("sound "))
                              c.print("call " + std::to_string(call.number) + " (frame " +
                                      std::to_string(call.frame) + "): " + call.text);
                  }});
    Console::add_command(
        "sound-status", "sound-status", "print the volumes, mutes, music and voices playing",
        [](Console& c, const Console::Args&, std::string_view) {
            SoundManager& m = SoundManager::instance();
            std::ostringstream out;
            out << "sound: music volume " << m.music_volume() << (m.music_muted() ? " (muted)" : "")
                << ", sound volume " << m.sound_volume() << (m.sound_muted() ? " (muted)" : "")
                << ", music " << (m.music() ? m.music()->clip->name : std::string("none")) << ", "
                << m.voices().size() << " voice(s)" << (m.paused() ? ", paused" : "");
            c.print(out.str());
        });
    Console::add_command("expect-sound", "expect-sound NAME",
                         "fail unless NAME started playing since the last expect-sound",
                         [](Console&, const Console::Args& a, std::string_view) {
                             need(a, 1, "expect-sound NAME");
                             const RecordingBackend& r = recording("expect-sound");
                             VoiceId newest = g_expect_cursor;
                             bool found = false;
                             for (const auto& v : r.voices()) {
                                 if (v.id <= g_expect_cursor) continue;
                                 newest = std::max(newest, v.id);
                                 found = found || v.clip == a[0];
                             }
                             if (!found)
                                 throw ExpectationFailed("no sound \"" + a[0] +
                                                         "\" started since the last expect-sound");
                             g_expect_cursor = newest;
                         });
    Console::add_command(
        "expect-sound-volume", "expect-sound-volume NAME X",
        "fail unless the newest voice of NAME has volume X",
        [](Console&, const Console::Args& a, std::string_view) {
            const char* usage = "expect-sound-volume NAME X";
            need(a, 2, usage);
            float want = parse_float(a[1], usage);
            const RecordingBackend::Voice* v = recording("expect-sound-volume").last(a[0]);
            if (!v) throw ExpectationFailed("no sound \"" + a[0] + "\" has played");
            if (std::fabs(v->volume - want) > 1e-4f)
                throw ExpectationFailed("sound \"" + a[0] + "\" plays at volume " +
                                        std::to_string(v->volume) + ", expected " + a[1]);
        });
    Console::add_command(
        "expect-sound-pan", "expect-sound-pan NAME X",
        "fail unless the newest voice of NAME has pan X (-1..1)",
        [](Console&, const Console::Args& a, std::string_view) {
            const char* usage = "expect-sound-pan NAME X";
            need(a, 2, usage);
            float want = parse_float(a[1], usage);
            const RecordingBackend::Voice* v = recording("expect-sound-pan").last(a[0]);
            if (!v) throw ExpectationFailed("no sound \"" + a[0] + "\" has played");
            if (std::fabs(v->pan - want) > 1e-3f)
                throw ExpectationFailed("sound \"" + a[0] + "\" plays at pan " +
                                        std::to_string(v->pan) + ", expected " + a[1]);
        });
}

}  // namespace platform::sound
