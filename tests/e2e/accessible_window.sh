#!/usr/bin/env bash
# The accessibility checks of the program's tests, on the real X display
# (Xvfb with Qt's xcb platform, as on a desktop) rather than offscreen: what
# Qt's accessibility interface says of the plot after each pass and of every
# control of the windows and dialogs.
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
: "${CORVALA_BINARY_DIR:?CORVALA_BINARY_DIR must name the build folder}"
tests="$CORVALA_BINARY_DIR/tests/app_tests"
[ -x "$tests" ] || fail "no $tests (build app_tests)"
start_display
export QT_QPA_PLATFORM=xcb
"$tests" --gtest_filter='Accessible.*' >"$E2E_TMP/app.log" 2>&1 || fail "the accessibility checks failed on the display"
grep -q '^\[  PASSED  \] 4 tests' "$E2E_TMP/app.log" || fail "not all four accessibility checks ran: $(tail -n 3 "$E2E_TMP/app.log")"
note "$(grep -c '^\[       OK \]' "$E2E_TMP/app.log") accessibility checks passed under Xvfb"
