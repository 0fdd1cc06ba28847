// The console way into a map mode: `map-mode N` (1 dust1, 2 dust2, 3 kvitaly,
// 4 kvoffice) enters the mode and starts the gameplay scene, as the menu's
// map-mode buttons do; `map-mode 0` leaves any mode.
#include <string>

#include "engine/console/console.h"
#include "game/shell/main_menu.h"

namespace game {
namespace {}  // namespace

void install_map_mode_commands() {
    engine::Console::add_command(
        "map-mode", "map-mode N",
        "enter map mode N (1 dust1, 2 dust2, 3 kvitaly, 4 kvoffice) and start its gameplay scene, "
        "as the menu does; 0 leaves any mode",
        [](engine::Console&, const engine::Console::Args& args, std::string_view) {
            int mode = -1;
            if (args.size() == 1 && args[0].size() == 1 && args[0][0] >= '0' && args[0][0] <= '4')
                mode = args[0][0] - '0';
            if (mode < 0)
                throw engine::DataError("usage: map-mode N (0 leaves the mode, 1 to 4 enter one)");
            if (mode == 0)
                set_map_mode(0);
            else
                enter_map_mode(mode);
        });
}

}  // namespace game
