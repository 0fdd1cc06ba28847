/*
 * Leads to the level-complete panel by two routes, one after a wait and one at once. Both activate
 * the panel and then take fresh kill figures from the level handler before writing the labels.
 * They differ in the coin line: the delayed route prints the stored balance with a "$", the direct
 * one prints the kills times ten without it.
 */
#include "game/missions/winnercam.h"

#include <string>

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "game/missions/level_handler.h"
#include "game/shell/progress.h"

namespace game {

engine::Ref<winnercam> winnercam::instance;

ENGINE_TYPE(winnercam, "winnercam") {
    t.field("levelcompleatepenal", &winnercam::levelcompleatepenal);
    t.field("winnerpenal", &winnercam::winnerpenal);
    t.field("Crosshair", &winnercam::Crosshair);
    t.field("uploading", &winnercam::uploading);
    t.field("delay", &winnercam::delay);
    t.field("levelwin_coins", &winnercam::levelwin_coins);
    t.field("enimies_killed", &winnercam::enimies_killed);
    t.field("CoinsA", &winnercam::CoinsA);
    t.field("CoinsB", &winnercam::CoinsB);
    t.field("CoinsC", &winnercam::CoinsC);
    t.operation("multilevelcompleate", &winnercam::multilevelcompleate);
    t.sequence("delaylevelcompleate", &winnercam::delaylevelcompleate);
}

void winnercam::on_before_first_frame() {
    engine::require(Crosshair.get(), "winnercam.Crosshair").set_active(false);
    engine::require(uploading.get(), "winnercam.uploading").set_active(false);
    start_sequence("delaylevelcompleate");
}

// Assigns instead of adding, so a second call does not double the figures: 7 kills give CoinsB 7
// and CoinsC 70 each time. The stored coin balance is not changed here.
void winnercam::count_kills() {
    CoinsA = 10;
    const int kills =
        engine::require(LevelHandler::_instance.get(), "LevelHandler._instance").totalkilled;
    CoinsC = kills * 10;
    CoinsB = kills;
}

engine::Sequence winnercam::delaylevelcompleate() {
    // The panel and label references are checked only after this wait, so an unassigned one goes
    // unnoticed until then.
    co_await engine::wait_seconds(delay);
    engine::require(winnerpenal.get(), "winnercam.winnerpenal").set_active(false);
    engine::require(levelcompleatepenal.get(), "winnercam.levelcompleatepenal").set_active(true);
    count_kills();
    engine::require(enimies_killed.get(), "winnercam.enimies_killed").text = std::to_string(CoinsB);
    engine::require(levelwin_coins.get(), "winnercam.levelwin_coins").text =
        "$" + std::to_string(read_int(keys::coins, 0));
}

void winnercam::multilevelcompleate() {
    engine::require(levelcompleatepenal.get(), "winnercam.levelcompleatepenal").set_active(true);
    count_kills();
    engine::require(levelwin_coins.get(), "winnercam.levelwin_coins").text = std::to_string(CoinsC);
    engine::require(enimies_killed.get(), "winnercam.enimies_killed").text = std::to_string(CoinsB);
}

}  // namespace game
