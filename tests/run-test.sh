#!/bin/sh
# Runs one test in a home of its own: never the real user's files, settings,
# session bus or X display.
#   run-test.sh offscreen - TEST [ARGS...]
#   run-test.sh xserver XVFB_STATE TEST [ARGS...]
set -eu
mode=$1
state=$2
shift 2

root=$(mktemp -d "${TMPDIR:-/tmp}/ulvana-test.XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM

export HOME="$root/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
# No desktop portal or session services: tests bring their own fakes.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [ "$mode" = xserver ]; then
    DISPLAY=$(sed -n 1p "$state")
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
else
    unset DISPLAY
    export QT_QPA_PLATFORM=offscreen
fi

status=0
"$@" || status=$?
exit $status
