#!/usr/bin/env bash
# Records one level played by the autopilot, replays the record without the
# autopilot, and checks that both runs end on the same world hash.
# usage: autopilot_replay.sh FIRETEAM ASSETS WORKDIR LEVEL SEED
set -euo pipefail
fireteam=$1 assets=$2 work=$3 level=$4 seed=$5
mkdir -p "$work"
record="$work/level$level.input"
played=$("$fireteam" --headless --assets "$assets" --settings "$work/played.json" --fresh-settings \
           --autopilot --level "$level" --seed "$seed" --record "$record" 2>/dev/null)
# The replay runs on a store with coins of its own: the hash does not depend on them.
printf '{"version": 1, "ints": {"coins": 1234}}\n' >"$work/replayed.json"
replayed=$("$fireteam" --headless --assets "$assets" --settings "$work/replayed.json" \
             --replay "$record" 2>/dev/null)
echo "played:   $played"
echo "replayed: $replayed"
hash_of() { sed -n 's/^world hash //p' <<<"$1"; }
outcome_of() { sed -n 's/^\(level [0-9]*: [a-z]*\),.*/\1/p' <<<"$1"; }
[ -n "$(hash_of "$played")" ] || { echo "the recorded run printed no world hash"; exit 1; }
[ "$(outcome_of "$played")" = "level $level: complete" ] || { echo "the recorded run did not complete"; exit 1; }
[ "$(outcome_of "$replayed")" = "$(outcome_of "$played")" ] || { echo "the outcomes differ"; exit 1; }
[ "$(hash_of "$replayed")" = "$(hash_of "$played")" ] || { echo "the world hashes differ"; exit 1; }
echo "the replay ends on the recorded world hash"
