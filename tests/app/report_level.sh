#!/usr/bin/env bash
# `fireteam report` on level 1: three runs on two processes into a fresh folder;
# the table on stdout and in level1.md, every run and point in level1.json, and
# the map picture when a window can open here (a display or xvfb-run). The
# player's store is never written, and the runs' scratch stores are gone after.
# usage: report_level.sh FIRETEAM ASSETS WORKDIR NAV_CACHE
set -euo pipefail
fireteam=$1 assets=$2 work=$3 nav=$4
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
mkdir -p "$work/data/fireteam" "$work/tmp"
export XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
store="$work/data/fireteam/settings.json"
printf '{"version": 1, "ints": {"coins": 1800, "Unlock_Level": 5, "fpskit.difficulty": 2}}\n' >"$store"
saved=$(cat "$store")
"$fireteam" report --level 1 --runs 3 --jobs 2 --out "$work/out" --assets "$assets" --nav-cache "$nav" \
  >"$work/stdout" 2>"$work/stderr" || fail "report exits $?: $(cat "$work/stderr")"
cat "$work/stdout"
grep -qE '^### Level 1: [0-3] of 3 runs won$' "$work/stdout" || fail "no heading in the table"
grep -qE '^\| game time \(s\) \| [0-9.]+ \| [0-9.]+ \| [0-9.]+ \|$' "$work/stdout" || fail "no game time row"
cmp -s <(cat "$work/stdout") <(grep -v '^!\[' "$work/out/level1.md" | sed -e '${/^$/d}') ||
  fail "level1.md is not the table printed"
# Not a terminal: a plain line per run.
[ "$(grep -c '^level 1 seed [123]: ' "$work/stderr")" = 3 ] || fail "not a line per run: $(cat "$work/stderr")"
python3 - "$work/out/level1.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
assert d["level"] == 1 and d["map"] == "dust1map", d
assert [r["seed"] for r in d["runs"]] == [1, 2, 3], d["runs"]
kinds = {p["kind"] for p in d["points"]}
assert kinds <= {"player_died", "enemy_died", "player_hit"}, kinds
assert "enemy_died" in kinds, "no enemy died in three runs"
for p in d["points"]:
    assert p["seed"] in (1, 2, 3) and all(isinstance(p[k], (int, float)) for k in ("x", "y", "z", "time")), p
# Every run's kills are its enemies' deaths.
for r in d["runs"]:
    died = sum(1 for p in d["points"] if p["seed"] == r["seed"] and p["kind"] == "enemy_died")
    assert died >= r["kills"], (r, died)
PY
ls -a "$work/out" | grep -q '^\.level1-runs' && fail "the work folder was left behind"
[ "$(cat "$store")" = "$saved" ] || fail "the player's store was written: $(cat "$store")"
[ -z "$(ls -A "$work/tmp")" ] || fail "scratch stores were left behind: $(ls -A "$work/tmp")"
if [ -n "${DISPLAY:-}" ] || command -v xvfb-run >/dev/null 2>&1; then
  python3 - "$work/out/level1-deaths.png" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
w, h = struct.unpack(">II", data[16:24])
assert (w, h) == (1280, 720), (w, h)
PY
  grep -q '^!\[level 1\](level1-deaths.png)$' "$work/out/level1.md" || fail "level1.md does not show the picture"
fi
echo "report ok"
