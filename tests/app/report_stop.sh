#!/usr/bin/env bash
# `fireteam report` stopped by SIGTERM while its runs (and its map's window)
# play: exit 130, every child it started ended with what they started, its work
# folder removed, nothing written.
# usage: report_stop.sh FIRETEAM ASSETS WORKDIR NAV_CACHE
set -uo pipefail
fireteam=$1 assets=$2 work=$3 nav=$4
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
"$fireteam" report --level 2 --runs 1000 --jobs 2 --out "$work/out" --assets "$assets" --nav-cache "$nav" \
  >"$work/stdout" 2>"$work/stderr" &
report=$!
# Until the first runs have ended (the children are all under way by then).
for _ in $(seq 600); do
  grep -q '^level 2 seed' "$work/stderr" 2>/dev/null && break
  sleep 0.1
done
grep -q '^level 2 seed' "$work/stderr" || fail "no run ended: $(cat "$work/stderr")"
kill -TERM "$report"
wait "$report"
rc=$?
[ "$rc" = 130 ] || fail "report exits $rc, not 130: $(cat "$work/stderr")"
grep -q 'stopped; nothing written' "$work/stderr" || fail "no word of the stop: $(cat "$work/stderr")"
[ -z "$(ls -A "$work/out")" ] || fail "left in the folder: $(ls -A "$work/out")"
sleep 1
left=$(pgrep -f -- "$work/out" || true)
[ -z "$left" ] || fail "processes left running: $(ps -o pid,args -p $left)"
echo "stop ok"
