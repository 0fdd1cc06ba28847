// `killcam [watch [SECONDS]]`: the kill-cam from the console. Alone it says how
// much of the level the tape holds and whether the last death replays as it
// happened (the frame, the killer and the world's hash, live and replayed);
// `watch` then shows it (in the window; headless it plays through), for
// SECONDS of real time when given, else to its end; a show stopped part way
// goes on with the next `killcam watch`.
#include <cstdio>
#include <string>

#include "app/kill_cam.h"
#include "engine/console/console.h"

namespace app {
namespace {

void killcam(engine::Console& console, const engine::Console::Args& args, std::string_view) {
    using engine::Console;
    if (!args.empty() && args[0] != "watch")
        Console::usage_error("killcam", "the one word it takes is watch");
    double seconds = 0;
    if (args.size() == 2) {
        seconds = Console::number_arg("killcam", args[1], 0, 600);
        if (!(seconds > 0)) Console::usage_error("killcam", "SECONDS is above 0 and at most 600");
    }
    KillCam* k = KillCam::of(console.world());
    if (!k) {
        console.print("killcam: this run keeps no kill-cam");
        return;
    }
    if (!args.empty() && k->watching()) {  // a show stopped part way goes on
        const int frames = k->play_through(seconds, console.frame_time);
        console.print("killcam: showed " + std::to_string(frames) + " frames of the replay");
        return;
    }
    const LevelTape& tape = k->tape();
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "killcam: the tape holds %zu frames in %zu bytes (%zu reserved)%s",
                  tape.frames(), tape.bytes(), tape.reserved_bytes(),
                  tape.held() ? "" : ", broken off");
    console.print(buf);
    if (!k->watch().died()) {
        console.print("killcam: the player has not died in this level");
        return;
    }
    console.print("killcam: live death at " + k->watch().death().text());
    const KillCam::Verdict& v = k->verify();
    if (v.replayed) console.print("killcam: replayed death at " + v.replayed->text());
    if (!v.matches) {
        console.print("killcam: replay unavailable: " + v.why);
        return;
    }
    console.print("killcam: the replay matches");
    if (args.empty()) return;
    std::string why;
    if (!k->start_watching(why)) {
        console.print("killcam: cannot watch: " + why);
        return;
    }
    const int frames = k->play_through(seconds, console.frame_time);
    console.print("killcam: showed " + std::to_string(frames) + " frames of the replay");
}

}  // namespace

void install_kill_cam_commands() {
    engine::Console::add({"killcam", "killcam [watch [SECONDS]]",
                          "replay the level to the player's last death and check it against the "
                          "live run; watch shows it (for SECONDS)",
                          0, 2, killcam});
}

}  // namespace app
