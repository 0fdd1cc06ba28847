#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/screenshots/, taken by the game's
# own window (on a virtual X display through xvfb-run when there is one;
# otherwise on the display there is):
#   at 1280x720  the menu, the options screen, a level in play, a firefight, the
#                level-complete and level-failed panels, the charge's blast and the
#                failed panel after the bomb went off (level 5 left to its clock),
#                the rifle in hand, friendly soldiers at 5 m and an enemy near;
#                the pistol in hand and the rifle's sights on an enemy;
#                level 8 at night; the squad following the player; a grenade's
#                arc held before the throw and its blast; a health pack and the
#                HUD line of taking it;
#   at 800x600 and 2340x1080 (a phone's 19.5:9)  the menu and a level's interface.
#   and each map from above (docs/screenshots/map_<map>.png), through its first
#   level's fly-over camera;
#   the level report's picture (docs/screenshots/level_report.png): level 1's
#   map with the heat maps of 20 autopilot runs (`fireteam report`).
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="$root/docs/screenshots"

if [ ! -x "$build/app/fireteam" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target fireteam
fi
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each map from above: its first level's fly-over camera held over a corner of
# the map, the player's camera, the interface and the banner off.
map_shot() {  # level, map, camera position x y z, camera rotation x y z
  cat <<CON
ads-available false
setting Selected_Level $1
load GamePlay
seconds 3
enable Levels/Level$1/FlyOver/FlyCamera Movement false
set-transform Levels/Level$1/FlyOver/FlyCamera position $3 $4 $5
set-transform Levels/Level$1/FlyOver/FlyCamera rotation $6 $7 $8
deactivate Player/PlayerCamera
deactivate Canvas
frames 2
screenshot $out/map_$2.png
CON
}
map_shots() {
  map_shot 1 dust1map -52 38 -62 32 38 0
  map_shot 2 dust2map -62 40 -64 32 42 0
  map_shot 3 kvitalymap -20 27 -52 33 22 0
  map_shot 4 kvofficemap 34 22 -44 30 -40 0
}

cat >"$work/shots.con" <<CON
# The shots show the picture with shadows whatever the machine holds.
option quality highest
# The menu once the splash has given way to the force choice.
load splash
seconds 9
screenshot $out/menu.png
# The options screen: the controls, the key bindings (a row waiting for a key) and
# the game tab.
click Canvas/teammenu/Options
seconds 0.5
screenshot $out/options_controls.png
click Canvas/Options/TabKeys
key DownArrow
frames 3
screenshot $out/options_keys.png
click Canvas/Options/TabGame
frames 3
screenshot $out/options_game.png
click Canvas/Options/Back
frames 2
# Level 1 with the first force, once the interstitial and the fly-over are over
# (picked with the mouse: a desktop's view, without the touch controls).
window-click Canvas/teammenu/CTForces
frames 2
window-click Canvas/mainmenu/Level1
frames 2
seconds 9
screenshot $out/level.png
# A firefight: close to the first pack, the rifle firing at one of them.
controller-move Player -16 0 8
frames 2
player-face Levels/Level1/Pack0/Enemy2
player-fire 12
frames 4
screenshot $out/firefight.png
# The level-complete panel, once the winner view has given way to the summary.
call GameManager UI_Custom.show_levelComplete
seconds 3
screenshot $out/level_complete.png
# The level-failed panel with its reason, after a deadly hit.
call GameManager UI_Custom.hide_levelComplete
player-hurt 500
seconds 2
screenshot $out/level_failed.png
$(map_shots)
CON

# The menu and a level's interface at another screen size.
layout_shots() {
  local size="$1"
  cat >"$work/layout_$size.con" <<CON
option quality highest
load splash
seconds 9
screenshot $out/menu_$size.png
window-click Canvas/teammenu/CTForces
frames 2
window-click Canvas/mainmenu/Level1
frames 2
seconds 9
screenshot $out/hud_$size.png
CON
  shoot "$size" "$work/layout_$size.con"
}

# Level 5 left alone once its packs are down: the charge goes off at the end of
# its clock (47 s after it is armed), seen mid-blast from the street north of it,
# then the failed panel with its reason.
cat >"$work/bomb.con" <<CON
option quality highest
load splash
seconds 7.1
click Canvas/teammenu/TForces
click Canvas/mainmenu2/Level5
frames 20
player-engage Levels/Level5/Pack0/Enemy1 60
player-engage Levels/Level5/Pack0/Enemy2 60
player-engage Levels/Level5/Pack1/Enemy3 60
player-engage Levels/Level5/Pack1/Enemy4 60
player-engage Levels/Level5/Pack2/Enemy5 60
player-engage Levels/Level5/Pack2/Enemy6 60
player-engage Levels/Level5/Pack3/Enemy7 60
player-engage Levels/Level5/Pack3/Enemy8 60
seconds 1.1
expect-active Levels/Level5/Objective5/ObjectiveMarker/bombactive/Countdown/Armed true
# To the open street north of the market, 11 m from the charge with nothing
# between, and facing it when it goes.
player-route 33 -20 20
seconds 43
player-face Levels/Level5/Objective5/ObjectiveMarker/bombactive
seconds 0.5
expect-active Levels/Level5/Objective5/ObjectiveMarker/bombactive/Countdown/Blast true
seconds 0.3
screenshot $out/explosion.png
seconds 2
expect-active Canvas/LevelFailed true
seconds 1
screenshot $out/level_failed_bomb.png
CON

# The rifle in hand and a soldier 5 m away, at level 1's start with the
# interface off and autofire off (it would fire at the soldier).
cat >"$work/models.con" <<CON
option autofire 0
setting Selected_Level 1
load GamePlay
seconds 10
option quality highest
deactivate Canvas
frames 2
screenshot $out/rifle_in_hand.png
controller-move Player -1.2 0.1 -44.02
frames 1
player-face Levels/Level1/Friends/Friend2/Torso
frames 3
screenshot $out/soldier_5m.png
CON
# Enemies of the first pack in cover from the player, about 4 m off.
cat >"$work/enemy.con" <<CON
option autofire 0
setting Selected_Level 1
load GamePlay
seconds 10
option quality highest
deactivate Canvas
player-route -18.2 5.5 20
seconds 11
player-route -18.3 2.8 10
seconds 0.5
player-face Levels/Level1/Pack0/Enemy2/Torso
frames 3
screenshot $out/enemy_near.png
CON
# The pistol in hand at level 1's start, then the rifle taken back and raised to
# its sights on an enemy of the first pack, about 6 m off (the crosshair hides,
# the view narrows).
cat >"$work/arsenal.con" <<CON
option autofire 0
setting Selected_Level 1
load GamePlay
seconds 10
option quality highest
player-pistol
seconds 1
screenshot $out/pistol_in_hand.png
player-pistol
player-route -18.2 5.5 20
seconds 11
player-route -18.3 2.8 10
seconds 0.5
player-face Levels/Level1/Pack0/Enemy2/Torso
player-aim 40
frames 30
screenshot $out/aiming_down_sights.png
CON
# The squad following: level 1 after a 6 s walk north, looking back.
cat >"$work/squad.con" <<CON
option autofire 0
option quality highest
setting Selected_Level 1
load GamePlay
seconds 9
player-walk 0 1
seconds 6
player-walk 0 0
player-look 180 -5
frames 3
screenshot $out/squad_following.png
CON
# Level 8 at night: the weapon in hand and the soldiers ahead under the light
# the night's environment keeps near the player.
cat >"$work/night.con" <<CON
option quality highest
setting Selected_Level 8
load GamePlay
seconds 8
player-face Levels/Level8/Pack0/Enemy1
frames 3
screenshot $out/night.png
CON

# Level 1's start: a grenade held (its arc shown), thrown into the open square
# and seen going off; then a health pack ahead of a hurt player, and the HUD
# line once it is walked over.
cat >"$work/grenade.con" <<CON
option autofire 0
option quality highest
setting Selected_Level 1
load GamePlay
seconds 10
player-look -22 9
frames 2
player-grenade true
frames 4
screenshot $out/grenade_arc.png
player-grenade false
frames 1
player-look 0 -8
seconds 2.64
screenshot $out/grenade_blast.png
seconds 3
set-transform Player position 5 0.1 9.5
frames 2
player-hurt 30
seconds 2
player-face Levels/Level1/HealthPacks/HealthPack2
player-look 0 -6
frames 3
screenshot $out/pickup.png
player-goto 5 12 5
frames 3
screenshot $out/pickup_taken.png
CON
# The kill-cam: level 1 on hard, the player walks (W) into the first pack and
# is shot; the panel with its Watch button, then the replay over the killer's
# shoulder 1 s before the death, and the killing shot held at the end.
cat >"$work/killcam.con" <<CON
option quality highest
load splash
difficulty hard
seconds 7.1
click Canvas/teammenu/CTForces
click Canvas/mainmenu/Level1
frames 20
seconds 6
key-down W
seconds 15
key-up W
seconds 41.1
expect Canvas/LevelFailed/Killed/Watch/Text Label.text "Watch"
screenshot $out/killcam_panel.png
killcam watch 6.8
screenshot $out/killcam.png
killcam watch 4.5
screenshot $out/killcam_shot.png
CON

# shoot WIDTHxHEIGHT SCRIPT: one run of the game's window at that size.
shoot() {
  local size="$1" script="$2"
  local run=("$build/app/fireteam" --window --screen "$size" --assets "$root/assets"
             --settings "$work/settings_$size.json" --fresh-settings --exec "$script")
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
  if command -v xvfb-run >/dev/null 2>&1; then
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 ${size}x24" "${run[@]}"
  else
    "${run[@]}"
  fi
}

shoot 1280x720 "$work/shots.con"
shoot 1280x720 "$work/bomb.con"
shoot 1280x720 "$work/models.con"
shoot 1280x720 "$work/enemy.con"
shoot 1280x720 "$work/arsenal.con"
shoot 1280x720 "$work/night.con"
shoot 1280x720 "$work/squad.con"
shoot 1280x720 "$work/grenade.con"
shoot 1280x720 "$work/killcam.con"
layout_shots 800x600
layout_shots 2340x1080
# The report shoots its map in the window itself (through xvfb-run when there
# is no display) and plays its runs headless.
"$build/app/fireteam" report --level 1 --runs 20 --assets "$root/assets" --out "$work/report" >/dev/null
cp "$work/report/level1-deaths.png" "$out/level_report.png"
ls -l "$out"/menu.png "$out"/level.png "$out"/firefight.png "$out"/level_complete.png "$out"/level_failed.png \
  "$out"/options_controls.png "$out"/options_keys.png "$out"/options_game.png \
  "$out"/explosion.png "$out"/level_failed_bomb.png "$out"/night.png \
  "$out"/rifle_in_hand.png "$out"/soldier_5m.png "$out"/enemy_near.png "$out"/squad_following.png \
  "$out"/pistol_in_hand.png "$out"/aiming_down_sights.png \
  "$out"/grenade_arc.png "$out"/grenade_blast.png "$out"/pickup.png "$out"/pickup_taken.png \
  "$out"/killcam_panel.png "$out"/killcam.png "$out"/killcam_shot.png \
  "$out"/menu_800x600.png "$out"/hud_800x600.png "$out"/menu_2340x1080.png "$out"/hud_2340x1080.png \
  "$out"/map_dust1map.png "$out"/map_dust2map.png "$out"/map_kvitalymap.png "$out"/map_kvofficemap.png \
  "$out"/level_report.png
