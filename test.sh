#!/bin/sh
# Installs what is missing, builds and runs the whole test suite.
set -eu
cd "$(dirname "$0")"
. tools/setup.sh
ulvana_setup
exec ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
