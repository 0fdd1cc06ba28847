#!/usr/bin/env bash
# The navigation mesh read from the disk cache plays exactly as the one built:
# one level played by the autopilot with the cache off, with a cold cache (the
# mesh is built and stored), with a warm one (read back) and with a damaged
# file (ignored, rebuilt) ends on the same world hash each time.
# usage: autopilot_nav_cache.sh FIRETEAM ASSETS WORKDIR LEVEL SEED
set -euo pipefail
fireteam=$1 assets=$2 work=$3 level=$4 seed=$5
rm -rf "$work" && mkdir -p "$work"
play() {  # nav-cache setting; prints the run's output, log included
  "$fireteam" --headless --assets "$assets" --settings "$work/settings.json" --fresh-settings \
    --autopilot --level "$level" --seed "$seed" --nav-cache "$1" 2>&1
}
hash_of() { sed -n 's/^world hash //p' <<<"$1"; }
off=$(play off)
cold=$(play "$work/nav")
files=("$work"/nav/*.nav)
[ -f "${files[0]}" ] || { echo "the cold run stored no mesh"; exit 1; }
warm=$(play "$work/nav")
printf 'damaged' | dd of="${files[0]}" bs=1 seek=100 conv=notrunc status=none
damaged=$(play "$work/nav")
for run in off cold warm damaged; do echo "$run: $(grep '^level' <<<"${!run}") $(hash_of "${!run}")"; done
[ -n "$(hash_of "$off")" ] || { echo "no world hash"; exit 1; }
for run in cold warm damaged; do
  [ "$(hash_of "${!run}")" = "$(hash_of "$off")" ] || { echo "the $run run's world hash differs"; exit 1; }
done
grep -q "ignoring the cached mesh .*checksum mismatch" <<<"$damaged" || { echo "the damaged file was not refused"; exit 1; }
warm_again=$(play "$work/nav")
grep -q "ignoring the cached mesh" <<<"$warm_again" && { echo "the rebuilt file was refused"; exit 1; }
echo "the cached mesh plays as the built one"
