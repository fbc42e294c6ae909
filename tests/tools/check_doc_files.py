#!/usr/bin/env python3
"""The code blocks of a document that show a file of the project hold exactly that file.

A block is tied to its file by a comment on the line before its opening fence:

    <!-- file: tests/e2e/host-configuration-example/host.json -->
    ```json
    ...
    ```

The path is relative to the project root. So that a suite cannot grow a file the document does
not show, a folder with a tied file must have all its test files (`*.itf`) and its `host.json`
tied as well. Every document named must tie at least one block: one that ties none checks
nothing.

Usage: check_doc_files.py ROOT DOC...
"""

import difflib
import pathlib
import re
import sys

MARK = re.compile(r"^<!-- file: (\S+) -->$")
FENCE = re.compile(r"^(```+)")


def tied_blocks(doc):
    """(path, text, line) for each tied block of the document, in order."""
    lines = doc.read_text(encoding="utf-8").split("\n")
    blocks = []
    i = 0
    while i < len(lines):
        mark = MARK.match(lines[i])
        if not mark:
            i += 1
            continue
        fence = FENCE.match(lines[i + 1]) if i + 1 < len(lines) else None
        if not fence:
            raise SystemExit(f"{doc}:{i + 1}: a file mark without a code block after it")
        end = i + 2
        while end < len(lines) and lines[end] != fence.group(1):
            end += 1
        if end == len(lines):
            raise SystemExit(f"{doc}:{i + 2}: a code block that is not closed")
        body = lines[i + 2:end]
        blocks.append((mark.group(1), "".join(line + "\n" for line in body), i + 1))
        i = end + 1
    return blocks


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    root = pathlib.Path(argv[1])
    failures = 0
    for name in argv[2:]:
        doc = root / name
        blocks = tied_blocks(doc)
        if not blocks:
            print(f"{name}: no block is tied to a file")
            failures += 1
            continue
        tied = set()
        for path, text, line in blocks:
            file = root / path
            tied.add(file.resolve())
            try:
                actual = file.read_text(encoding="utf-8")
            except OSError as error:
                print(f"{name}:{line}: {path}: {error.strerror}")
                failures += 1
                continue
            if actual != text:
                print(f"{name}:{line}: the block differs from {path}:")
                sys.stdout.writelines(
                    difflib.unified_diff(actual.splitlines(True), text.splitlines(True),
                                         fromfile=path, tofile=f"{name}:{line}"))
                failures += 1
        folders = {(root / path).resolve().parent for path, _, _ in blocks}
        for folder in sorted(folders):
            shown = [p for p in folder.iterdir()
                     if p.is_file() and (p.name.endswith(".itf") or p.name == "host.json")]
            for missing in sorted(set(p.resolve() for p in shown) - tied):
                print(f"{name}: {missing.relative_to(root.resolve())} is not shown")
                failures += 1
    if failures:
        print(f"{failures} difference(s)")
        return 1
    print(f"{len(argv) - 2} document(s) agree with their files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
