#!/usr/bin/env bash
# Runs the tests whose names match a pattern, in one build folder, as make test runs them.
#   tools/test-one.sh BUILD_DIR REGEX        e.g. tools/test-one.sh build/h-term 'test_term'
set -u
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR REGEX" >&2; exit 2; }
HX_CTEST_ARGS="-R $2" exec "$(dirname "$0")/run-tests.sh" "$1"
