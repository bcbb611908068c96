#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on the
# loopback address with a fresh test database and a private CUPS server with
# a test queue, and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
# xvfb, openbox and wmctrl: the tests of real windows on a virtual screen,
# with a window manager that moves, sizes, maximises and closes them.
kavio_install "${kavio_packages_build[@]}" xvfb xauth openbox wmctrl
kavio_build

kavio_test_servers_stop() {
  if declare -F kavio_cups_stop >/dev/null; then kavio_cups_stop; fi
  if declare -F kavio_firebird_stop >/dev/null; then kavio_firebird_stop; fi
}
trap kavio_test_servers_stop EXIT
if [ -f "$KAVIO_ROOT/scripts/firebird.sh" ]; then
  source "$KAVIO_ROOT/scripts/firebird.sh"
  kavio_firebird_start
fi
# On CI the database tests must run: no server is a failed run, not a skip.
if [ "${CI:-}" = "true" ] && [ -z "${KAVIO_FB_HOST:-}" ]; then
  echo "CI: the Firebird test server did not start; failing the run" >&2
  exit 1
fi
# A private CUPS server with a test queue for the printing tests; outside CI
# they are skipped without one, on CI that fails the run (and each printing
# test fails on its own when it runs without the queue).
if [ -f "$KAVIO_ROOT/scripts/cups.sh" ]; then
  source "$KAVIO_ROOT/scripts/cups.sh"
  kavio_cups_start || cups_status=$?
  if [ "${cups_status:-0}" -ne 0 ]; then
    echo "The CUPS test server did not start" >&2
  fi
  kavio_cups_required || exit 1
fi

start=$SECONDS
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$KAVIO_BUILD" --output-on-failure -j "$(nproc)" --timeout 300 || status=$?
echo "Tests took $((SECONDS - start)) s"
exit $status
