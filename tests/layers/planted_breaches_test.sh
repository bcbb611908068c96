#!/usr/bin/env bash
# The layer check finds what it is there for: on a small tree of its own, a
# clean tree passes, and each planted breach of the include graph or of the
# links fails it and is named; on a copy of this checkout's own folders, one
# back-office include of a hall header fails it and is named.
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core/model,platform,shell,hall,kitchen,admin}
echo '#include "core/model/model.h"' > "$tree/platform/p.cpp"
echo '#include "platform/p.h"'       > "$tree/shell/s.cpp"
echo '#include "shell/s.h"'          > "$tree/hall/h.cpp"
echo '#include "shell/s.h"'          > "$tree/admin/a.cpp"
cat > "$tree/CMakeLists.txt" <<'CM'
kavio_module(kavio_core_base core LIBS Qt6::Core)
kavio_module(kavio_platform platform LIBS kavio_core Qt6::Widgets)
kavio_module(kavio_shell shell LIBS kavio_platform kavio_core)
kavio_module(kavio_hall hall LIBS kavio_shell)
kavio_module(kavio_kitchen kitchen LIBS kavio_shell)
kavio_module(kavio_admin admin LIBS kavio_shell)
target_link_libraries(Kavio209 PRIVATE kavio_hall
  kavio_kitchen kavio_admin)
CM
fail=0
expect() {   # expect <0|1> <text that must be printed> <what was planted>
  out=$("$check" "$tree" 2>&1); rc=$?
  if [ "$rc" -ne "$1" ] || ! grep -qF -- "$2" <<< "$out"; then
    echo "FAILED: $3 (exit $rc)"; echo "$out"; fail=1
  fi
}
expect 0 "Layers run one way" "a clean tree"

cp "$tree/CMakeLists.txt" "$tree/CMakeLists.clean"
for plant in 'core/model/model.h:#include "platform/p.h"' 'platform/p.cpp:#include "shell/s.h"' \
             'shell/s.cpp:#include "hall/h.h"' 'hall/h.cpp:#include "kitchen/k.h"' 'kitchen/k.cpp:#include "app/work_areas.h"' \
             'admin/a.cpp:#include "hall/h.h"' 'hall/h.cpp:#include "admin/a.h"'; do
  file="${plant%%:*}"; line="${plant#*:}"
  cp "$tree/$file" "$tree/$file.keep" 2>/dev/null || : > "$tree/$file.keep"
  echo "$line" >> "$tree/$file"
  expect 1 "$file" "$line in $file"
  mv "$tree/$file.keep" "$tree/$file"
done

for plant in 'target_link_libraries(kavio_shell PUBLIC kavio_hall)' 'target_link_libraries(kavio_hall PUBLIC kavio_kitchen)' \
             'target_link_libraries(kavio_admin PUBLIC kavio_hall)' \
             'kavio_module(kavio_platform2 platform LIBS kavio_shell)' 'target_link_libraries(kavio_core_base
  PUBLIC kavio_platform)'; do
  cp "$tree/CMakeLists.clean" "$tree/CMakeLists.txt"
  echo "$plant" >> "$tree/CMakeLists.txt"
  expect 1 "links kavio_" "$plant"
done
cp "$tree/CMakeLists.clean" "$tree/CMakeLists.txt"
expect 0 "Layers run one way" "the tree made clean again"

# This checkout's own folders: clean as they are, and caught with one
# planted include of a hall header in the back office.
source_root="$(cd "$(dirname "$check")/.." && pwd)"
rm -rf "$tree"/*
cp "$source_root/CMakeLists.txt" "$tree/"
for folder in core platform shell hall kitchen cashdesk admin app; do
  [ -d "$source_root/$folder" ] && cp -r "$source_root/$folder" "$tree/"
done
expect 0 "Layers run one way" "this checkout's folders"
echo '#include "hall/hall_widgets.h"' >> "$tree/admin/admin_area.cpp"
expect 1 "admin/admin_area.cpp" "a hall include in admin/admin_area.cpp of this checkout"
exit "$fail"
