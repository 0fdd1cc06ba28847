/*
 * Makes the game's component types known to the engine and hooks up its services, once per
 * process. Each type appears twice, first in a declaration and then in an add_type call inside
 * install(), while its fields and sequences are described by an ENGINE_TYPE block elsewhere. A
 * scene can name these types only after install() has run, so it belongs before the first scene
 * load.
 */
#include "game/install.h"

#include "engine/data/registry.h"
#include "game/kit/kit_hooks.h"
#include "game/ads/banners.h"
#include "game/audio/mute_look.h"
#include "game/audio/scene_music.h"
#include "game/fx/blast_shake.h"
#include "game/fx/edge_climb_trigger_activate.h"
#include "game/fx/gizmo.h"
#include "game/fx/movement.h"
#include "game/fx/rotate.h"
#include "game/fx/shakecamera.h"
#include "game/kit/ammo_bullets.h"
#include "game/kit/player_pref.h"
#include "game/missions/c4script.h"
#include "game/missions/flycamera.h"
#include "game/missions/level_handler.h"
#include "game/missions/squad_leave.h"
#include "game/missions/tank_trigger.h"
#include "game/missions/timer.h"
#include "game/missions/winnercam.h"
#include "game/shell/loading_glue.h"
#include "game/shell/main_menu.h"
#include "game/ui/hidden_under_panels.h"
#include "game/ui/objective_label.h"
#include "game/ui/touch_controls_shown.h"
#include "game/ui/ui_custom.h"
#include "game/ui/watch_replay.h"

namespace game {
// A new behaviour needs its header included above, a line here and an add_type line in install().
// The two lists run in the same order, which makes a forgotten entry easy to spot by comparing
// them.
ENGINE_TYPE_DECLARE(bannerbottom2);
ENGINE_TYPE_DECLARE(bannertop);
ENGINE_TYPE_DECLARE(bannertop2);
ENGINE_TYPE_DECLARE(bannertop3);
ENGINE_TYPE_DECLARE(bannerload);
ENGINE_TYPE_DECLARE(MuteLook);
ENGINE_TYPE_DECLARE(SceneMusic);
ENGINE_TYPE_DECLARE(BlastShake);
ENGINE_TYPE_DECLARE(EdgeClimbTriggerActivate);
ENGINE_TYPE_DECLARE(Gizmo);
ENGINE_TYPE_DECLARE(Movement);
ENGINE_TYPE_DECLARE(Rotate);
ENGINE_TYPE_DECLARE(shakecamera);
ENGINE_TYPE_DECLARE(AmmoBullets);
ENGINE_TYPE_DECLARE(PlayerPref);
ENGINE_TYPE_DECLARE(c4script);
ENGINE_TYPE_DECLARE(flycamera);
ENGINE_TYPE_DECLARE(LevelHandler);
ENGINE_TYPE_DECLARE(SquadNotice);
ENGINE_TYPE_DECLARE(SquadFade);
ENGINE_TYPE_DECLARE(tankTrigger);
ENGINE_TYPE_DECLARE(Timer);
ENGINE_TYPE_DECLARE(winnercam);
ENGINE_TYPE_DECLARE(ProgressBar);
ENGINE_TYPE_DECLARE(PressAnyKeyToContinue);
ENGINE_TYPE_DECLARE(Example);
ENGINE_TYPE_DECLARE(Main_Menu);
ENGINE_TYPE_DECLARE(HiddenUnderPanels);
ENGINE_TYPE_DECLARE(ObjectiveText);
ENGINE_TYPE_DECLARE(ObjectiveLabel);
ENGINE_TYPE_DECLARE(TouchControlsShown);
ENGINE_TYPE_DECLARE(UI_Custom);
ENGINE_TYPE_DECLARE(WatchReplay);
}  // namespace game
namespace game {
// Declared by hand rather than through a header, so the names, namespace and empty parameter lists
// must match the definitions; a mismatch shows up only when linking.
void install_sound_settings_asset();
void install_map_mode_commands();
}  // namespace game

namespace game {

void install() {
    // The flag lives as long as the process, so a second call returns without registering the
    // types or hooks again.
    static bool installed = false;
    if (installed) return;
    // Set before the work starts, so a call to install() made from inside one of the steps below
    // would return at once instead of recursing.
    installed = true;
    engine::add_type<bannerbottom2>();
    engine::add_type<bannertop>();
    engine::add_type<bannertop2>();
    engine::add_type<bannertop3>();
    engine::add_type<bannerload>();
    engine::add_type<MuteLook>();
    engine::add_type<SceneMusic>();
    engine::add_type<BlastShake>();
    engine::add_type<EdgeClimbTriggerActivate>();
    engine::add_type<Gizmo>();
    engine::add_type<Movement>();
    engine::add_type<Rotate>();
    engine::add_type<shakecamera>();
    engine::add_type<AmmoBullets>();
    engine::add_type<PlayerPref>();
    engine::add_type<c4script>();
    engine::add_type<flycamera>();
    engine::add_type<LevelHandler>();
    engine::add_type<SquadNotice>();
    engine::add_type<SquadFade>();
    engine::add_type<tankTrigger>();
    engine::add_type<Timer>();
    engine::add_type<winnercam>();
    engine::add_type<ProgressBar>();
    engine::add_type<PressAnyKeyToContinue>();
    engine::add_type<Example>();
    engine::add_type<Main_Menu>();
    engine::add_type<HiddenUnderPanels>();
    engine::add_type<ObjectiveText>();
    engine::add_type<ObjectiveLabel>();
    engine::add_type<TouchControlsShown>();
    engine::add_type<UI_Custom>();
    engine::add_type<WatchReplay>();
    // Registers the factories for the audio settings without reading the asset. The sound manager
    // looks the asset up by name when it starts, so this has to happen before that.
    install_sound_settings_asset();
    install_map_mode_commands();
    kit::install_kit_hooks();
}

}  // namespace game
