#!/bin/sh
# Starts and stops the suite's own X server (a CTest fixture).
#   xvfb.sh start STATE   writes ":N" and the server's pid to STATE
#   xvfb.sh stop STATE
set -eu
state=$2
case $1 in
start)
    rm -f "$state" "$state.fd"
    # -displayfd picks a free display number and reports it once listening.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$state.fd" </dev/null >/dev/null 2>&1 &
    pid=$!
    i=0
    while [ ! -s "$state.fd" ]; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 $pid 2>/dev/null; then
            echo "Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    printf ':%s\n%s\n' "$(tr -d '\n' <"$state.fd")" "$pid" >"$state"
    rm -f "$state.fd"
    ;;
stop)
    if [ -f "$state" ]; then
        kill "$(sed -n 2p "$state")" 2>/dev/null || true
        rm -f "$state"
    fi
    ;;
esac
