#!/usr/bin/env bash
# Compiles every source of the build's compile database with clang
# (-fsyntax-only, the same flags and -Wall -Wextra), so that the tree stays
# free of errors and warnings with clang as well as with gcc. Usage:
#   scripts/check_clang.sh [build-dir] [path-filter]
# Prints the files with diagnostics; the exit status is 1 when there are any.
set -euo pipefail
build=${1:-build}
filter=${2:-}
clang=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$clang" ]; then
  echo "clang++ is not installed" >&2
  exit 2
fi
exec python3 - "$build/compile_commands.json" "$clang" "$filter" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
db, clang, filt = json.load(open(sys.argv[1])), sys.argv[2], sys.argv[3]
def command(e):
    args, skip, pch = [], False, False
    for a in shlex.split(e['command'])[1:]:
        if skip:
            skip = False
            continue
        if pch:
            # The tests' precompiled header is gcc's: clang reads the header
            # itself (its driver would look for the .gch beside it).
            pch = False
            args += ['-Xclang', '-include', '-Xclang', a] if a.endswith('cmake_pch.hxx') else ['-include', a]
            continue
        if a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if a == '-include':
            pch = True
            continue
        if a in ('-c', '-MD', '-MMD', '-Wno-subobject-linkage') or a.startswith('-fdiagnostics-color'):
            continue
        args.append(a)
    return [clang, '-fsyntax-only', '-Wall', '-Wextra', '-fno-color-diagnostics'] + args
own = [e for e in db if '_autogen' not in e['file'] and filt in e['file']]
seen, jobs = set(), []
for e in own:
    if e['file'] not in seen:
        seen.add(e['file'])
        jobs.append(e)
def run(e):
    r = subprocess.run(command(e), cwd=e['directory'], capture_output=True, text=True)
    return e['file'], r.returncode, r.stderr
bad = 0
with ThreadPoolExecutor(max_workers=int(os.environ.get('KAVIO_JOBS', '4'))) as pool:
    for f, rc, err in pool.map(run, jobs):
        if rc != 0 or 'warning:' in err:
            bad += 1
            print(f'== {f}\n{err}')
print(f'{len(jobs)} files, {bad} with diagnostics')
sys.exit(1 if bad else 0)
PY
