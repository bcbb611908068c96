#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kavio in local mode with the
# build's program folder as its program folder.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kavio_install "${kavio_packages_build[@]}"
kavio_build Kavio209
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: start Kavio from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
cd "$KAVIO_BUILD/bin"
exec ./Kavio209 "$@"
