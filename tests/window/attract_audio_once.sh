#!/usr/bin/env bash
# The attract mode in the window plays level after level in one run: without a sound
# device it says "No audio device" once, not once a level.
# usage: attract_audio_once.sh XVFB FIRETEAM ASSETS NAV_CACHE SETTINGS
set -uo pipefail
xvfb=$1 fireteam=$2 assets=$3 nav_cache=$4 settings=$5
# The real sound devices (an empty driver), of which the test machine has none.
export SDL_AUDIODRIVER=
unset PULSE_SERVER
export XDG_RUNTIME_DIR=$(dirname "$settings")
# The attract mode runs until its window is closed: the run is cut after a few levels.
log=$("$xvfb" timeout 15 "$fireteam" --window --screen 640x360 --assets "$assets" \
        --nav-cache "$nav_cache" --settings "$settings" --fresh-settings --attract --time-limit 1 2>&1)
[ $? = 77 ] && { echo "$log"; exit 77; }
levels=$(grep -c '^level [0-9]: ' <<<"$log")
said=$(grep -c 'No audio device' <<<"$log")
echo "$levels levels played, \"No audio device\" said $said times"
[ "$levels" -ge 3 ] || { echo "$log" | tail -20; exit 1; }
# Once, or never on a machine with a sound device.
[ "$said" = 1 ] || { [ "$said" = 0 ] && grep -q 'Sound output: ' <<<"$log"; } || exit 1
