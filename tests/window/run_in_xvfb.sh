#!/bin/sh
# Runs a command on a virtual X display (Mesa's software renderer, no audio
# device). Exits 77, which CTest reads as "skipped", when xvfb-run is missing.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is not installed: window test skipped"
    exit 77
fi
export LIBGL_ALWAYS_SOFTWARE=1
# Mesa's driver (unloaded at exit, so its frames cannot be named) and the session
# bus library keep a few allocations to the end of the process; LeakSanitizer would
# report them as ours. Leak checks of our own code run in the tests without a window.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
# No sound device unless asked for (an empty SDL_AUDIODRIVER: the real devices).
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER-dummy}"
# Parallel tests start looking for a free display at different numbers; a window
# larger than 1280x720 names its screen in FIRETEAM_XVFB_SCREEN.
exec xvfb-run -a -n $(( 100 + $$ % 800 )) -s "-screen 0 ${FIRETEAM_XVFB_SCREEN:-1280x720}x24" "$@"
