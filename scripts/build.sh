#!/usr/bin/env bash
# Installs what is missing and builds the named targets (or the whole tree)
# in the build folder, with the same compiler cache settings as run.sh and
# test.sh, so that what they compiled is reused:
#   scripts/build.sh Setup        # build/bin/Setup, the installer
#   scripts/build.sh kavio_demo   # build/bin/kavio_demo
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kavio_install "${kavio_packages_build[@]}"
if [ "$#" -eq 0 ]; then
  kavio_build
fi
for target in "$@"; do
  kavio_build "$target"
done
