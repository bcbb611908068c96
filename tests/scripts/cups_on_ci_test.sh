#!/usr/bin/env bash
# Without the private CUPS server the printing tests are skipped on a
# developer's machine and fail on CI (CI=true): the script that starts the
# server, the check test.sh makes after it, and each printing test binary.
#   cups_on_ci_test.sh <scripts folder> <test binary>:<gtest filter>...
set -u
scripts="$1"
shift
fail=0
check() {   # check <0|1 expected exit> <text that must be printed> <what> -- command...
  local want="$1" text="$2" what="$3" out rc
  shift 4
  out=$("$@" 2>&1); rc=$?
  if { [ "$want" -eq 0 ] && [ "$rc" -ne 0 ]; } || { [ "$want" -ne 0 ] && [ "$rc" -eq 0 ]; } ||
     ! grep -qF -- "$text" <<< "$out"; then
    echo "FAILED: $what (exit $rc)"; echo "$out" | tail -n 20; fail=1
  fi
}
# The server program is not there: the packages are (the test run installed
# them), so nothing is installed here.
start() {   # start <CI value>
  env -u KAVIO_CUPS_QUEUE -u KAVIO_CUPS_PID CI="$1" KAVIO_CUPSD_BIN=/nonexistent/cupsd bash -c \
    "source '$scripts/common.sh'; source '$scripts/cups.sh'; kavio_cups_start; rc=\$?; kavio_cups_required || rc=1; exit \$rc"
}
check 1 "on CI the printing tests must run" "no cupsd on CI fails" -- start true
check 0 "printing tests will be skipped" "no cupsd off CI is a skip" -- start false
check 0 "printing tests will be skipped" "no cupsd without CI is a skip" -- start ""

# Each printing test without the queue: a failure on CI, a skip elsewhere.
for spec in "$@"; do
  binary="${spec%%:*}"
  filter="${spec#*:}"
  name="$(basename "$binary") $filter"
  check 1 "no private CUPS server on CI" "$name on CI" -- \
    env -u KAVIO_CUPS_QUEUE -u KAVIO_CUPS_OUT -u KAVIO_CUPS_REJECTING CI=true QT_QPA_PLATFORM=offscreen \
    "$binary" --gtest_filter="$filter"
  check 0 "no private CUPS server (run scripts/test.sh)" "$name off CI" -- \
    env -u KAVIO_CUPS_QUEUE -u KAVIO_CUPS_OUT -u KAVIO_CUPS_REJECTING -u CI QT_QPA_PLATFORM=offscreen \
    "$binary" --gtest_filter="$filter"
done
[ "$fail" -eq 0 ] && echo "Printing tests fail on CI without the CUPS server"
exit "$fail"
