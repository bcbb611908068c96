#!/usr/bin/env bash
# The build commands the README gives work: each `scripts/build.sh <target>`
# names a target of this build, and build.sh builds it with the compiler
# cache settings of run.sh and test.sh (it goes through their kavio_build).
#   readme_commands_test.sh <source folder> <build folder>
set -u
src="$1"
build="$2"
fail=0
targets=$(grep -oE 'scripts/build\.sh [A-Za-z0-9_]+' "$src/README.md" | awk '{ print $2 }' | sort -u)
for t in Setup kavio_demo; do
  grep -qx "$t" <<< "$targets" || { echo "FAILED: the README gives no build command for $t"; fail=1; }
done
for t in $targets; do
  if ! cmake --build "$build" --target "$t" -- -n >/dev/null 2>&1; then
    echo "FAILED: the README's scripts/build.sh $t names no target of the build"; fail=1
  fi
done
# build.sh with the packages there and kavio_build replaced by one that
# reports the cache settings it would build with.
out=$(env -u CCACHE_BASEDIR -u CCACHE_NOHASHDIR KAVIO_BUILD="$build" bash -c "
  source '$src/scripts/common.sh'
  kavio_install() { :; }
  kavio_build() { echo \"build \$1 CCACHE_BASEDIR=\$CCACHE_BASEDIR CCACHE_NOHASHDIR=\$CCACHE_NOHASHDIR\"; }
  source /dev/stdin" build.sh Setup kavio_demo < <(grep -v '^source ' "$src/scripts/build.sh") 2>&1)
want="build Setup CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=1
build kavio_demo CCACHE_BASEDIR=$src CCACHE_NOHASHDIR=1"
if [ "$out" != "$want" ]; then
  echo "FAILED: build.sh does not build through kavio_build with the scripts' cache settings"; echo "$out"; fail=1
fi
[ "$fail" -eq 0 ] && echo "The README's build commands work"
exit "$fail"
