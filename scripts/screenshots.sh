#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/screenshots/: the menu, a level in
# play, a firefight, the level-complete and level-failed panels, the options screen and
# the desert maps from above, taken by the game's own window at 1280x720
# (on a virtual X display through xvfb-run when there is one; otherwise on the
# display there is). Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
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

cat >"$work/shots.con" <<CON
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
# Level 1 with the first force, once the interstitial and the fly-over are over.
click Canvas/teammenu/CTForces
click Canvas/mainmenu/Level1
seconds 9
screenshot $out/level.png
# A firefight: close to the first pack, the rifle firing at one of them.
controller-move Player -16 0 34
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
# The desert maps from above: the level's fly-over camera held over a corner of
# its map, the player's camera and the interface off.
load splash
seconds 7.1
click Canvas/teammenu/CTForces
click Canvas/mainmenu/Level1
frames 3
ads-close
seconds 2.8
enable Levels/Level1/FlyOver/FlyCamera Movement false
set-transform Levels/Level1/FlyOver/FlyCamera position -52 38 -62
set-transform Levels/Level1/FlyOver/FlyCamera rotation 32 38 0
deactivate Player/PlayerCamera
deactivate Canvas
frames 2
screenshot $out/map_dust1map.png
load splash
seconds 7.1
click Canvas/teammenu/CTForces
click Canvas/mainmenu/Level2
frames 3
ads-close
seconds 2.8
enable Levels/Level2/FlyOver/FlyCamera Movement false
set-transform Levels/Level2/FlyOver/FlyCamera position -62 40 -64
set-transform Levels/Level2/FlyOver/FlyCamera rotation 32 42 0
deactivate Player/PlayerCamera
deactivate Canvas
frames 2
screenshot $out/map_dust2map.png
CON

run=("$build/app/fireteam" --window --screen 1280x720 --assets "$root/assets"
     --settings "$work/settings.json" --fresh-settings --exec "$work/shots.con")
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if command -v xvfb-run >/dev/null 2>&1; then
  LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
ls -l "$out"/menu.png "$out"/level.png "$out"/firefight.png "$out"/level_complete.png "$out"/level_failed.png \
  "$out"/options_controls.png "$out"/options_keys.png "$out"/options_game.png
