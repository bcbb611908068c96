#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang as libFuzzer programs, with the
# address and undefined sanitizers, and runs each for SECONDS over a
# temporary copy of its seed corpus (the tree's corpus is left as it is).
# Usage:
#   scripts/fuzz.sh SECONDS [target...]      e.g. scripts/fuzz.sh 180 state_file lzss
# Prints per target the runs, the speed, the coverage (cov/ft) and the
# findings; each finding (crash-*, leak-*, timeout-*, oom-*) is kept in
# build-fuzz/findings/<target>/ with the target's log, and the corpus the run
# grew in build-fuzz/grown/<target>/ (to pick inputs of new coverage from with
# -merge=1). The exit status is 1 when anything was found. KAVIO_FUZZ_BUILD names the build folder
# (build-fuzz), KAVIO_FUZZ_PARALLEL how many targets run at once (2),
# KAVIO_FUZZ_FLAGS more libFuzzer flags (e.g. -use_value_profile=1).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: $0 SECONDS [target...]" >&2
  exit 2
fi
seconds=$1
shift
build="${KAVIO_FUZZ_BUILD:-$KAVIO_ROOT/build-fuzz}"
parallel="${KAVIO_FUZZ_PARALLEL:-2}"
jobs="${KAVIO_JOBS:-3}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in "$KAVIO_ROOT"/fuzz/corpus/*/; do
    targets+=("$(basename "$d")")
  done
fi
for t in "${targets[@]}"; do
  if [ ! -d "$KAVIO_ROOT/fuzz/corpus/$t" ]; then
    echo "no fuzz target $t (fuzz/corpus/$t is missing)" >&2
    exit 2
  fi
done

kavio_install "${kavio_packages_build[@]}" clang libclang-rt-14-dev
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$KAVIO_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVIO_FUZZ=ON
fi
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=false;*.warning=false'
# A leak of an input is a finding, as a crash is.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# fuzz_one TARGET: one run of the target; its log lands in $work/TARGET.log.
fuzz_one() {
  local t=$1
  mkdir -p "$work/$t" "$work/$t.found" "$findings/$t"
  cp -r "$KAVIO_ROOT/fuzz/corpus/$t/." "$work/$t/"
  # shellcheck disable=SC2086 # the flags are words
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    ${KAVIO_FUZZ_FLAGS:-} -artifact_prefix="$work/$t.found/" "$work/$t" >"$work/$t.log" 2>&1 || true
  cp "$work/$t.log" "$findings/$t/last.log"
  cp -r "$work/$t.found/." "$findings/$t/"
  rm -rf "$build/grown/$t"
  mkdir -p "$build/grown"
  cp -r "$work/$t" "$build/grown/$t"
}

running=0
for t in "${targets[@]}"; do
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-16s %12s %9s %8s %8s  %s\n' target runs runs/s cov ft findings
for t in "${targets[@]}"; do
  log="$work/$t.log"
  # A run stopped by a finding may print neither its stats nor its coverage.
  runs=$(awk '/^stat::number_of_executed_units:/ {print $2}' "$log" | tail -1)
  speed=$(awk '/^stat::average_exec_per_sec:/ {print $2}' "$log" | tail -1)
  cov=$(awk '{for (i = 1; i < NF; ++i) if ($i == "cov:") v = $(i + 1)} END {print v}' "$log")
  ft=$(awk '{for (i = 1; i < NF; ++i) if ($i == "ft:") v = $(i + 1)} END {print v}' "$log")
  found=$(find "$work/$t.found" -type f ! -name 'slow-unit-*' | wc -l)
  what=$(grep -m1 -oE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)[^(]*|runtime error: .*' "$log" || true)
  printf '%-16s %12s %9s %8s %8s  %s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" \
    "$found${what:+ ($what)}"
  if [ "$found" -gt 0 ] || [ -n "$what" ]; then status=1; fi
done
echo "Findings and logs: $findings"
exit $status
