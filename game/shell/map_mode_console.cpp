// The console way into a map mode: `map-mode N` (1 dust1, 2 dust2, 3 kvitaly,
// 4 kvoffice) enters the mode and starts the gameplay scene, as the menu's
// map-mode buttons do; `map-mode 0` leaves any mode.
#include <string>

#include "engine/console/console.h"
#include "game/shell/main_menu.h"

namespace game {
namespace {

void map_mode(engine::Console&, const engine::Console::Args& args, std::string_view) {
    const std::string& n = args[0];
    if (n.size() != 1 || n[0] < '0' || n[0] > '4')
        engine::Console::usage_error("map-mode", "0 leaves the mode, 1 to 4 enter one");
    const int mode = n[0] - '0';
    if (mode == 0)
        set_map_mode(0);
    else
        enter_map_mode(mode);
}

}  // namespace

void install_map_mode_commands() {
    engine::Console::add(
        {"map-mode", "map-mode N",
         "enter map mode N (1 dust1, 2 dust2, 3 kvitaly, 4 kvoffice) and start its "
         "gameplay scene, as the menu does; 0 leaves any mode",
         1, 1, map_mode});
}

}  // namespace game
