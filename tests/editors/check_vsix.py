#!/usr/bin/env python3
"""The VS Code extension packs into a .vsix that holds what it needs at run time.

Packs editors/vscode with @vscode/vsce (from its node_modules) into OUT, then checks the
package: the manifest, the entry point, the language configuration and the grammar are in it,
the test folder is not, and the packed extension.js loads with all the modules it requires
(the language client and its dependencies) from inside the package, with only `vscode` itself
standing in, as VS Code provides it.

Usage: check_vsix.py --node NODE --extension DIR --out FILE.vsix
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
import zipfile

LOAD = r"""
const Module = require('module');
const load = Module._load;
Module._load = function (request, ...rest) {
  if (request === 'vscode') {
    return new Proxy({}, { get: (_, key) => (key === 'version' ? '1.82.0' : function () {}) });
  }
  return load.call(this, request, ...rest);
};
const extension = require(process.argv[1]);
if (typeof extension.activate !== 'function' || typeof extension.deactivate !== 'function') {
  throw new Error('extension.js exports no activate and deactivate');
}
const client = require(require.resolve('vscode-languageclient/node', { paths: [process.argv[1]] }));
if (typeof client.LanguageClient !== 'function') {
  throw new Error('vscode-languageclient/node has no LanguageClient');
}
console.log('the packed extension loads with its language client');
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--node", required=True)
    parser.add_argument("--extension", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    extension = args.extension.resolve()
    out = args.out.resolve()
    out.parent.mkdir(parents=True, exist_ok=True)
    out.unlink(missing_ok=True)

    vsce = extension / "node_modules" / "@vscode" / "vsce" / "vsce"
    pack = subprocess.run([args.node, str(vsce), "package", "--allow-missing-repository",
                           "--skip-license", "--out", str(out)], cwd=extension,
                          stdin=subprocess.DEVNULL)
    if pack.returncode != 0 or not out.exists():
        print(f"vsce package failed (exit status {pack.returncode})")
        return 1

    manifest = json.loads((extension / "package.json").read_text(encoding="utf-8"))
    required = ["extension/package.json", "extension/" + manifest["main"].removeprefix("./"),
                "extension/" + manifest["contributes"]["languages"][0]["configuration"]
                .removeprefix("./"),
                "extension/" + manifest["contributes"]["grammars"][0]["path"].removeprefix("./"),
                "extension/node_modules/vscode-languageclient/package.json"]
    failures = 0
    with zipfile.ZipFile(out) as package, tempfile.TemporaryDirectory() as unpacked:
        names = set(package.namelist())
        for name in required:
            if name not in names:
                print(f"{out.name}: {name} is missing")
                failures += 1
        for name in sorted(names):
            if name.startswith("extension/test/"):
                print(f"{out.name}: {name} should not be packed")
                failures += 1
        package.extractall(unpacked)
        entry = pathlib.Path(unpacked) / "extension" / manifest["main"]
        run = subprocess.run([args.node, "-e", LOAD, str(entry.resolve())])
        if run.returncode != 0:
            print("the packed extension does not load")
            failures += 1
    if failures:
        return 1
    print(f"{out}: {len(names)} files, complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
