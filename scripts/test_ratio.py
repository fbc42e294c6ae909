#!/usr/bin/env python3
"""Tests against code, counted as non-blank lines of the files git tracks.

    tests  everything under tests/ that a person writes: C++ and Python, the test files (.itf, also
           the editor grammar's sources), the suites' host configurations (*.json), the CMake
           and shell glue that registers and runs them; the VS Code extension's own tests
           (editors/vscode/test/)
    code   ICodeTestFrame/, host/, tools/, bench/, scripts/, the editor support outside its tests
           (editors/), and the build (CMakeLists.txt, cmake/)

Not counted: what itf-run --check --update writes (expected/ folders), the fuzzers' reproducers
and dictionaries, the mutation catalogue, documentation (*.md), lock files and ignore files.

usage: test_ratio.py [--files]    --files lists every counted file with its count
"""
import argparse
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

CODE_FOLDERS = ("ICodeTestFrame/", "host/", "tools/", "bench/", "scripts/", "editors/", "cmake/")


def tracked():
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True,
                            check=True).stdout.split(b"\0")
    return [name.decode() for name in listed if name]


def left_out(path):
    name = path.rsplit("/", 1)[-1]
    return ("/expected/" in f"/{path}" or path.startswith("tests/fuzz/regressions/")
            or path.endswith(".dict") or path == "tests/mutation/catalogue.json"
            or name.endswith(".md") or name == "package-lock.json"
            or name in (".gitignore", ".vscodeignore"))


def group_of(path):
    """The group a counted file belongs to, as (side, kind), or None when it is not counted."""
    if left_out(path):
        return None
    name = path.rsplit("/", 1)[-1]
    suffix = name.rsplit(".", 1)[-1] if "." in name else ""
    if path.startswith("tests/") or path.startswith("editors/vscode/test/"):
        if suffix in ("cpp", "h"):
            return "tests", "C++"
        if suffix == "py":
            return "tests", "Python"
        if suffix in ("itf", "itf-test") or path.startswith("tests/e2e/"):
            return "tests", "test files"
        if suffix == "json":
            return "tests", "host configurations"
        return "tests", "glue (CMake, shell, Lua, JS)"
    if path == "CMakeLists.txt" or path.startswith(CODE_FOLDERS):
        if path.startswith("cmake/") or name == "CMakeLists.txt":
            return "code", "build (CMake)"
        return "code", path.split("/", 1)[0] + "/"
    return None


def non_blank(path):
    try:
        text = (ROOT / path).read_text(errors="replace")
    except (FileNotFoundError, IsADirectoryError):
        return 0
    return sum(1 for line in text.splitlines() if line.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--files", action="store_true")
    args = parser.parse_args()

    totals = {"tests": {}, "code": {}}
    for path in tracked():
        group = group_of(path)
        if group is None:
            continue
        side, kind = group
        lines = non_blank(path)
        totals[side][kind] = totals[side].get(kind, 0) + lines
        if args.files:
            print(f"{side:<5} {lines:>6}  {path}")
    for side in ("tests", "code"):
        print(f"{side}:")
        for kind, lines in sorted(totals[side].items(), key=lambda item: -item[1]):
            print(f"  {lines:>7}  {kind}")
        print(f"  {sum(totals[side].values()):>7}  all {side}")
    tests, code = sum(totals["tests"].values()), sum(totals["code"].values())
    print(f"ratio tests/code: {tests / code:.2f}" if code else "no code counted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
