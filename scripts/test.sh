#!/usr/bin/env bash
# Installs what is missing, builds, starts a private Firebird server on the
# loopback address with a fresh test database, and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kavio_install "${kavio_packages_build[@]}" xvfb xauth
kavio_build

if [ -f "$KAVIO_ROOT/scripts/firebird.sh" ]; then
  source "$KAVIO_ROOT/scripts/firebird.sh"
  trap kavio_firebird_stop EXIT
  kavio_firebird_start
fi
# On CI the database tests must run: no server is a failed run, not a skip.
if [ "${CI:-}" = "true" ] && [ -z "${KAVIO_FB_HOST:-}" ]; then
  echo "CI: the Firebird test server did not start; failing the run" >&2
  exit 1
fi

start=$SECONDS
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$KAVIO_BUILD" --output-on-failure -j "$(nproc)" --timeout 300 || status=$?
echo "Tests took $((SECONDS - start)) s"
exit $status
