#!/usr/bin/env bash
# Hostile input records are refused with exit code 2 and a message naming what
# is wrong, without a crash, a hang or a runaway allocation; a record played to
# a full disk fails instead of leaving a cut file behind.
# usage: replay_refusals.sh FIRETEAM ASSETS WORKDIR
set -uo pipefail
fireteam=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
failed=0
head='fireteam-input 2
seed 1
frame-time 0x1.111112p-6
level 1
'
frame='f 0x1.111112p-6'
event() { echo "f 0x1.111112p-6 e $1 0x0p+0 0x0p+0 0x0p+0"; }  # KIND KEY DOWN PHASE AXIS ID
replay() {  # FILE; the run's output and exit code
  timeout 60 "$fireteam" --headless --assets "$assets" --settings "$work/settings.json" --fresh-settings \
    --replay "$1" 2>&1
}
expect() {  # NAME FILE MESSAGE
  local out rc
  out=$(replay "$2"); rc=$?
  if [ "$rc" != 2 ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: exit $rc, wanted 2 and \"$3\"; got: $(head -c 300 <<<"$out")"
    failed=1
  else
    echo "ok   $1"
  fi
}
case_file() { printf '%s' "$2" >"$work/$1.input"; echo "$work/$1.input"; }

expect "key 255" "$(case_file key "$head$(event '0 255 1 0 0 0')")" "bad key \"255\""
expect "axis 255" "$(case_file axis "$head$(event '5 0 0 0 255 0')")" "bad axis \"255\""
expect "event kind 9" "$(case_file kind "$head$(event '9 0 0 0 0 0')")" "bad event kind \"9\""
expect "touch phase 7" "$(case_file phase "$head$(event '4 0 0 7 0 0')")" "bad touch phase \"7\""
expect "nan frame time" "$(case_file nan "${head}f nan")" "bad frame time \"nan\""
expect "inf frame time" "$(case_file inf "${head}f inf")" "bad frame time \"inf\""
expect "negative frame time" "$(case_file neg "${head}f -0x1p-6")" "bad frame time \"-0x1p-6\""
expect "huge frame time" "$(case_file huge "${head}f 1e30")" "bad frame time \"1e30\""
expect "level 99" "$(case_file level "${head/level 1/level 99}")" "bad level \"99\" (1 to 8)"
expect "level 0" "$(case_file level0 "${head/level 1/level 0}")" "bad level \"0\" (1 to 8)"
expect "seed not a number" "$(case_file seed "${head/seed 1/seed x12}")" "bad seed \"x12\""
expect "negative seed" "$(case_file seedneg "${head/seed 1/seed -3}")" "bad seed \"-3\""
expect "cut short" "$(case_file cut "$head$frame
$frame
")" "cut short: no end line after 2 frames"
expect "a wrong frame count" "$(case_file count "$head$frame
end 5 0000000000000000
")" "cut short: 1 of 5 frames"
expect "a wrong checksum" "$(case_file sum "$head$frame
end 1 0000000000000000
")" "checksum mismatch"
expect "an escaped excerpt" "$(case_file excerpt "$head$(printf 'f 0x1p-6 \033[2Jqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq')")" \
  'unknown entry "\x1b[2Jqqqqqqqqqqqqqqqqqqqq..."'
expect "/dev/zero" /dev/zero "not a regular file (a pipe, socket or device)"
expect "a folder" "$work" "not a regular file (a folder)"
mkfifo "$work/pipe.input"
expect "a pipe with no writer" "$work/pipe.input" "not a regular file (a pipe, socket or device)"
truncate -s 65M "$work/big.input"
expect "a huge file" "$work/big.input" "larger than the limit of 64 MiB"

# A record or a log written to a full disk fails the run.
for what in record log; do
  out=$(timeout 120 "$fireteam" --headless --assets "$assets" --settings "$work/full.json" --fresh-settings \
          --autopilot --level 1 --seed 1 --time-limit 2 --"$what" /dev/full 2>&1); rc=$?
  if [ "$rc" = 0 ] || ! grep -qE "cannot write the (input record|log file) /dev/full" <<<"$out"; then
    echo "FAIL --$what /dev/full: exit $rc: $(tail -c 300 <<<"$out")"; failed=1
  else
    echo "ok   --$what /dev/full (exit $rc)"
  fi
done
# A log to a pipe nobody reads fails at once instead of blocking.
mkfifo "$work/log.pipe"
out=$(timeout 30 "$fireteam" --headless --assets "$assets" --settings "$work/fifo.json" --fresh-settings \
        --frames 1 --log "$work/log.pipe" 2>&1); rc=$?
if [ "$rc" = 124 ] || [ "$rc" = 0 ]; then echo "FAIL --log to a pipe: exit $rc"; failed=1; else echo "ok   --log to a pipe (exit $rc)"; fi
exit $failed
