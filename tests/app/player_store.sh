#!/usr/bin/env bash
# The player's store survives the tools: the autopilot, --set and a bad --settings
# never write it, --fresh-settings needs a named store, a linked store stays a link.
# usage: player_store.sh FIRETEAM ASSETS WORKDIR
set -euo pipefail
fireteam=$1 assets=$2 work=$3
rm -rf "$work"
mkdir -p "$work/data/fireteam"
export XDG_DATA_HOME="$work/data"
store="$work/data/fireteam/settings.json"
printf '{"version": 1, "ints": {"coins": 1800, "Unlock_Level": 5}}\n' >"$store"
saved=$(cat "$store")
fail() { echo "FAIL: $*"; exit 1; }
refused() {  # refused MESSAGE ARGS...: exit 2 with MESSAGE on stderr
    local message=$1; shift
    local rc=0
    "$fireteam" --headless --assets "$assets" "$@" >/dev/null 2>"$work/err" || rc=$?
    [ "$rc" = 2 ] || fail "$* exits $rc, not 2"
    grep -qF -- "$message" "$work/err" || fail "$*: no \"$message\" in: $(cat "$work/err")"
}

refused "--fresh-settings needs --settings FILE" --fresh-settings --frames 1
mkdir "$work/folder"
mkfifo "$work/pipe"
refused "is a folder, not a settings file" --settings "$work/folder" --frames 1
refused "is a pipe, not a settings file" --settings "$work/pipe" --frames 1
refused "is a device, not a settings file" --settings /dev/null --frames 1
[ -d "$work/folder" ] && [ -p "$work/pipe" ] && [ -c /dev/null ] || fail "a refused path was moved"

# --set lasts the run (the game's own first start may store its progress).
"$fireteam" --headless --assets "$assets" --set master_volume=0.2 --frames 60 >/dev/null 2>&1
grep -q '0\.2' "$store" && fail "--set was stored: $(cat "$store")"
grep -q '"coins": 1800' "$store" || fail "the coins are gone: $(cat "$store")"
# The autopilot plays on a scratch store of its own.
saved=$(cat "$store")
"$fireteam" --headless --assets "$assets" --nav-cache off --autopilot --level 1 --time-limit 2 \
    >/dev/null 2>&1 || true
[ "$(cat "$store")" = "$saved" ] || fail "the autopilot changed the player's store: $(cat "$store")"
ls "$work/data/fireteam" | grep -qv '^settings.json\(.lock\)\?$' && fail "stray files: $(ls "$work/data/fireteam")"

# A linked store is written through to its file and stays a link.
printf '{"version": 1, "ints": {"coins": 7}}\n' >"$work/real.json"
ln -s real.json "$work/linked.json"
"$fireteam" --headless --assets "$assets" --settings "$work/linked.json" --fresh-settings --frames 1 \
    >/dev/null 2>&1
[ -L "$work/linked.json" ] || fail "the link was replaced"
grep -q '"coins"' "$work/real.json" && fail "the linked file was not written: $(cat "$work/real.json")"
echo "the player's store is safe"
