#!/usr/bin/env bash
# `fireteam report` refuses bad switches and an --out it cannot write: exit 2, a
# message naming the switch, nothing played and nothing written.
# usage: report_refusals.sh FIRETEAM WORKDIR
set -euo pipefail
fireteam=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
echo "a file, not a folder" >"$work/file"
fail() { echo "FAIL: $*"; exit 1; }
refused_run() {  # refused_run MESSAGE ARGS...: exit 2 with MESSAGE on stderr
    local message=$1; shift
    local rc=0
    "$fireteam" "$@" >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = 2 ] || fail "$* exits $rc, not 2"
    grep -qF -- "$message" "$work/err" || fail "$*: no \"$message\" in: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$* printed: $(cat "$work/out")"
}
refused() { local message=$1; shift; refused_run "$message" report "$@"; }
refused '--level needs 1..8, got "9"' --level 9 --runs 1
refused '--runs needs 1..10000 runs, got "0"' --level 1 --runs 0
refused '--jobs needs 1..256 processes, got "0"' --level 1 --runs 1 --jobs 0
refused '--difficulty needs easy, normal or hard, got "brutal"' --level 1 --runs 1 --difficulty brutal
refused 'report needs --runs R' --level 1
refused 'report needs --level N' --runs 3
refused 'unknown option "--seed"' --level 1 --runs 1 --seed 4
refused 'cannot write to --out' --level 1 --runs 1 --out "$work/file/inside"
refused 'cannot write to --out' --level 1 --runs 1 --out "$work/file"
# A run writes its points only as the autopilot's, on one level.
refused_run '--points needs --autopilot on one level' --headless --points "$work/p.json" --frames 1
refused_run '--points needs --autopilot on one level' --attract --points "$work/p.json"
[ ! -e "$work/p.json" ] || fail "a refused run wrote its points"
[ "$(cat "$work/file")" = "a file, not a folder" ] || fail "the file given as --out was changed"
echo "refusals ok"
