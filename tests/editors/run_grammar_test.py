#!/usr/bin/env python3
"""The extension's TextMate grammar against the scope assertions of tests/editors/grammar/.

A test file NAME.itf-test starts with the header `// SYNTAX TEST "source.itf" "..."`; the lines
that start with `//` and an assertion (`^^^ scope`, `<--- scope`) say which scopes the source
line above them must get (vscode-tmgrammar-test reads them). The rest are source lines.

Where examples/NAME.itf exists, the source lines of NAME.itf-test must be that file, line for
line, so that the grammar is tested on the examples as they are; every example needs such a
test file. Then vscode-tmgrammar-test, installed by npm into the extension's node_modules/,
checks every assertion of every test file with the extension's package.json as configuration.

Usage: run_grammar_test.py --node NODE --extension DIR --examples DIR TESTFILE...
"""

import argparse
import difflib
import pathlib
import re
import subprocess
import sys

ASSERTION = re.compile(r"^//\s*(\^|<~*-+)")


def source_lines(test_file):
    lines = test_file.read_text(encoding="utf-8").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line for line in lines[1:] if not ASSERTION.match(line)]


def compare_with_examples(tests, examples):
    failures = 0
    tested = set()
    for test in tests:
        name = test.name[: -len(".itf-test")]
        example = examples / f"{name}.itf"
        if not example.exists():
            continue
        tested.add(example.name)
        expected = example.read_text(encoding="utf-8").split("\n")
        if expected and expected[-1] == "":
            expected.pop()
        actual = source_lines(test)
        if actual != expected:
            print(f"{test}: its source lines differ from {example}; copy the change over and "
                  "check the assertions under the changed lines:")
            sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
                expected, actual, fromfile=str(example), tofile=str(test), lineterm=""))
            failures += 1
    for example in sorted(examples.glob("*.itf")):
        if example.name not in tested:
            print(f"{example}: no grammar test file {example.stem}.itf-test in tests/editors/grammar/")
            failures += 1
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--node", required=True)
    parser.add_argument("--extension", required=True, type=pathlib.Path)
    parser.add_argument("--examples", required=True, type=pathlib.Path)
    parser.add_argument("tests", nargs="+", type=pathlib.Path)
    args = parser.parse_args()
    tests = [test.resolve() for test in args.tests]
    extension = args.extension.resolve()

    failures = compare_with_examples(tests, args.examples)
    tool = extension / "node_modules" / "vscode-tmgrammar-test" / "dist" / "unit.js"
    if not tool.exists():
        print(f"{tool} is missing: run npm ci in {extension}")
        return 1
    run = subprocess.run([args.node, str(tool), "--config", "package.json"]
                         + [str(test) for test in tests], cwd=extension)
    if run.returncode != 0:
        print(f"vscode-tmgrammar-test failed (exit status {run.returncode})")
        failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
