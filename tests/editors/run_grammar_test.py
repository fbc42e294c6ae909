#!/usr/bin/env python3
"""The extension's TextMate grammar against snapshots of the scopes it gives every token.

Every example (examples/*.itf) and every source file given (tests/editors/grammar/*.itf, the
lexical classes the examples do not show) is tokenized by vscode-tmgrammar-snap, installed by npm
into the extension's node_modules/, with the extension's package.json as configuration. The
scopes of each token must be those of its snapshot, EXPECTED/NAME.itf.snap; a change is shown
as a diff of the scopes that changed.

Usage: run_grammar_test.py --node NODE --extension DIR --expected DIR [--update] SOURCE...
--update writes the snapshots anew, for a grammar that was changed on purpose: read the diff
(git diff EXPECTED) before committing them.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--node", required=True)
    parser.add_argument("--extension", required=True, type=pathlib.Path)
    parser.add_argument("--expected", required=True, type=pathlib.Path)
    parser.add_argument("--update", action="store_true")
    parser.add_argument("sources", nargs="+", type=pathlib.Path)
    args = parser.parse_args()
    extension = args.extension.resolve()
    tool = extension / "node_modules" / "vscode-tmgrammar-test" / "dist" / "snapshot.js"
    if not tool.exists():
        print(f"{tool} is missing: run npm ci in {extension}")
        return 1

    names = [source.name for source in args.sources]
    if len(set(names)) != len(names):
        print("two sources have the same name; their snapshots would be one file")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        for source in args.sources:
            shutil.copyfile(source, scratch / source.name)
            snap = args.expected / f"{source.name}.snap"
            if snap.exists():
                shutil.copyfile(snap, scratch / snap.name)
            elif not args.update:
                print(f"{snap} is missing: write it with --update and read it before committing")
                failures += 1
        run = subprocess.run([args.node, str(tool), "--config", "package.json"]
                             + (["--updateSnapshot"] if args.update else [])
                             + [str(scratch / name) for name in names], cwd=extension)
        if run.returncode != 0:
            print(f"vscode-tmgrammar-snap failed (exit status {run.returncode})")
            failures += 1
        if args.update and run.returncode == 0:
            args.expected.mkdir(parents=True, exist_ok=True)
            for name in names:
                shutil.copyfile(scratch / f"{name}.snap", args.expected / f"{name}.snap")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
