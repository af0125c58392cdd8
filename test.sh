#!/bin/sh
# Installs what is missing, builds and runs the whole test suite.
#   ./test.sh [CTEST OPTIONS...]
#   ./test.sh --sanitize [CTEST OPTIONS...]
# --sanitize builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs the same suite there; leaks that only
# system libraries make are suppressed by tests/sanitizer-leaks.supp.
set -eu
cd "$(dirname "$0")"
. tools/setup.sh
if [ "${1:-}" = --sanitize ]; then
    shift
    ulvana_install_packages
    ulvana_install_fonts
    ulvana_build build-sanitize -DULVANA_SANITIZE=ON
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
    export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer-leaks.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    exec ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" "$@"
fi
ulvana_setup
exec ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
