#!/bin/sh
# Installs what is missing, builds and starts the launcher.
set -eu
cd "$(dirname "$0")"
. tools/setup.sh
ulvana_setup
exec build/ulvana "$@"
