#!/usr/bin/env bash
# Checks that the layers run one way: subsystems (hall, kitchen, cashdesk,
# admin) -> shell -> platform -> core, in the #include lines of every source
# file and in the libraries each CMake target links.
#   core      includes no platform, shell, subsystem or app header
#   platform  includes no shell, subsystem or app header
#   shell     includes no subsystem or app header
#   a subsystem includes no other subsystem's header and no app header
#     (they reach each other through the interfaces the shell declares)
# Usage: scripts/check_layers.sh [source folder]   (default: this checkout)
# Prints every breach and exits 1 when there is one.
set -u
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
subsystems=(hall kitchen cashdesk admin)
status=0

# Files below folder $1 that include a header of a folder in the rest.
check_includes() {
  local layer="$1"; shift
  [ -d "$root/$layer" ] || return 0
  local pattern
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($(IFS='|'; echo "$*"))/"
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$root/$layer" 2>/dev/null || true)
  if [ -n "$hits" ]; then
    echo "$layer/ includes a header of a layer above it or beside it:"
    echo "${hits//$root\//  }"
    status=1
  fi
}

check_includes core platform shell app "${subsystems[@]}"
check_includes platform shell app "${subsystems[@]}"
check_includes shell app "${subsystems[@]}"
for s in "${subsystems[@]}"; do
  others=(app)
  for o in "${subsystems[@]}"; do
    [ "$o" != "$s" ] && others+=("$o")
  done
  check_includes "$s" "${others[@]}"
done

# Inside the core each folder uses only the ones before it:
#   base, log -> text -> settings -> refresh -> model -> storage -> db -> sync
core_order=(base log text settings refresh model storage db sync)
for i in "${!core_order[@]}"; do
  later=()
  for j in "${!core_order[@]}"; do
    [ "$j" -gt "$i" ] && [ "${core_order[$j]}" != log ] && later+=("core/${core_order[$j]}")
  done
  [ "${core_order[$i]}" = base ] && later+=(core/log)
  [ "${#later[@]}" -gt 0 ] && check_includes "core/${core_order[$i]}" "${later[@]}"
done

# The links: every kavio_module(...) and target_link_libraries(...) of the
# top CMakeLists.txt, as "target dependency" pairs, ranked by layer.
links=$(awk '
  function flush() {
    if (cmd == "") return
    gsub(/[()]/, " ", cmd)
    n = split(cmd, w, /[[:space:]]+/)
    kind = ""; target = ""; libs = 0
    for (i = 1; i <= n; i++) {
      if (w[i] == "") continue
      if (kind == "") { kind = w[i]; continue }
      if (target == "") { target = w[i]; continue }
      if (kind == "kavio_module") { if (w[i] == "LIBS") { libs = 1; continue } if (!libs) continue }
      if (w[i] ~ /^(PUBLIC|PRIVATE|INTERFACE)$/) continue
      print target, w[i]
    }
    cmd = ""
  }
  /^[[:space:]]*#/ { next }
  /^[[:space:]]*(kavio_module|target_link_libraries)\(/ { flush(); cmd = $0; if ($0 ~ /\)/) flush(); next }
  cmd != "" { cmd = cmd " " $0; if ($0 ~ /\)/) flush() }
' "$root/CMakeLists.txt")

rank() {
  case "$1" in
    kavio_core*) echo 0 ;;
    kavio_platform*) echo 1 ;;
    kavio_shell*) echo 2 ;;
    kavio_hall|kavio_kitchen|kavio_cashdesk|kavio_admin) echo 3 ;;
    kavio_app*|Kavio209*) echo 5 ;;
    *) echo -1 ;;   # outside libraries (Qt, system)
  esac
}

while read -r target dep; do
  [ -n "$target" ] || continue
  rt=$(rank "$target"); rd=$(rank "$dep")
  [ "$rt" -lt 0 ] || [ "$rd" -lt 0 ] && continue
  if [ "$rd" -gt "$rt" ] || { [ "$rt" -eq 3 ] && [ "$rd" -eq 3 ] && [ "$target" != "$dep" ]; }; then
    echo "CMakeLists.txt: $target links $dep, a layer above it or beside it"
    status=1
  fi
done <<< "$links"

[ "$status" -eq 0 ] && echo "Layers run one way: includes and links checked in $root"
exit "$status"
