#!/usr/bin/env python3
"""Finds the file-local names that two source files of one unity batch both
define.

The build compiles several source files as one translation unit (CMake's
unity build): their anonymous namespaces and static functions become one.
Two file-local variables, constants or types of one name then fail to
compile, but two file-local functions of one name and other parameters
become one overload set, and a call meant for one may quietly take the
other. This reads every batch the build made (BUILD/**/Unity/unity_*.cxx),
and for each source file in it the names it defines at file scope in an
anonymous namespace or as static; it lists each name defined by two files
of one batch and exits 1 if there is any.

    scripts/check_unity_names.py BUILD_DIR
"""
import glob
import os
import re
import sys

KEYWORDS = {
    "if", "for", "while", "switch", "return", "sizeof", "catch", "static_assert", "decltype", "operator",
    "Q_DECLARE_METATYPE", "Q_OBJECT", "Q_LOGGING_CATEGORY", "KAVIO_PROGRAM_STATE", "KAVIO_PROGRAM_STATE_AT",
    "KAVIO_PROGRAM_STATE_BY", "KAVIO_PROGRAM_STATE_KEPT",
}
TYPE = re.compile(r"^(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
SKIP = re.compile(r"^(template|namespace|#|using|typedef|friend|public|private|protected)")
DECL = re.compile(r"^(?:static\s+)?(?:inline\s+|constexpr\s+|const\s+|thread_local\s+)*"
                  r"(?:[\w:]+(?:<[^()]*>)?[\s\*&]+)+([A-Za-z_]\w*)\s*(\(|\[|=|;|\{)")


def code_of(line):
    """The line without its strings, characters and line comment."""
    line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(\\.|[^'\\])*'", "''", line)
    return line.split("//")[0]


def local_names(path):
    """The names a file defines at file scope in an anonymous namespace or as static."""
    names = set()
    depth = 0
    anonymous = False
    comment = False
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if comment:
                if "*/" not in line:
                    continue
                line = line.split("*/", 1)[1]
                comment = False
            if "/*" in code_of(line) and "*/" not in line.split("/*", 1)[1]:
                comment = True
            at_file_scope = depth == 0 or (anonymous and depth == 1)
            if depth == 0 and re.match(r"^namespace\s*\{", line):
                anonymous = True
                depth = 1
                continue
            if at_file_scope and (line.startswith("static ") or (anonymous and depth == 1 and re.match(r"^[A-Za-z_]", line))):
                m = TYPE.match(line) or ALIAS.match(line)
                if not m and not SKIP.match(line):
                    m = DECL.match(line)
                if m and m.group(1) not in KEYWORDS:
                    names.add(m.group(1))
            for ch in code_of(line):
                if ch == "{":
                    depth += 1
                elif ch == "}":
                    depth -= 1
                    if anonymous and depth == 0:
                        anonymous = False
    return names


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    batches = sorted(glob.glob(os.path.join(build, "**", "Unity", "unity_*.cxx"), recursive=True))
    found = 0
    for batch in batches:
        with open(batch, encoding="utf-8") as f:
            sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        where = {}
        for source in sources:
            if os.path.exists(source):
                for name in local_names(source):
                    where.setdefault(name, []).append(source)
        for name, files in sorted(where.items()):
            if len(files) > 1:
                found += 1
                print(f"{os.path.relpath(batch, build)}: {name} in " + ", ".join(files))
    print(f"{len(batches)} batches, {found} names defined twice in one")
    return 1 if found or not batches else 0


if __name__ == "__main__":
    sys.exit(main())
