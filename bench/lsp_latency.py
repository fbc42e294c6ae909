#!/usr/bin/env python3
"""itf-lsp as an editor meets it: how long a change takes to come back as diagnostics, how long
a hover takes, and whether the server's memory grows over many edits.

Writes a suite of five test files (1 000 lines), starts itf-lsp over a pipe, opens every file,
then edits the first one EDITS times, one change at a time: each change is sent as the editor
sends it (didChange with the whole text) and timed until that file's publishDiagnostics comes
back, debounce included. Then times HOVERS hovers on an operator, and reads the server's peak
and present RSS (VmHWM, VmRSS) after the first run and after the last edit.

    lsp_latency.py [--build DIR] [--edits N] [--hovers N] [--keep DIR]
    lsp_latency.py --check [--build DIR]

--check makes ten edits and ten hovers (on a multiplication) and only checks that every answer came: the ctest case
bench.lsp runs it. Timings are printed, never asserted.
"""

import argparse
import pathlib
import shutil
import statistics
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "lsp"))
from lsp_protocol_test import Server, at, check  # noqa: E402  (the tests' client, reused)

FILES = 5
FUNCTIONS = 14  # per file: with the globals, 200 lines a file


def test_file(index, constant=0):
    lines = [f"/* Benchmark file {index} of the language server's latency suite. */"]
    for j in range(15):
        lines.append(f"SMB_INFO(MIN = -1000, MAX = 1000, LSB = 0.5, OFFSET = 0) sint16 g{index}_{j};")
    lines.append(f"DEFINE_ITERATION_CONTEXT(NAME = ic_{index}, SLICE = 0:7)")
    lines.append(f"sint16 buf{index}[8];")
    for k in range(FUNCTIONS):
        bump = f" + {constant}" if k == 0 else ""
        lines += [
            f"sint16 f{index}_{k}(sint16 x)",
            "{",
            "    sint32 acc;",
            "    sint16 j;",
            "    acc = 0;",
            f"    for (j = 0; j < 8; j++; IC_INFO(NAME = ic_{index}); LOOP_INFO(VAR = j)) {{",
            f"        acc = acc ADD(TYPE = sint32) buf{index}[j];",
            "    }",
            f"    g{index}_0 = x SUB(TYPE = sint16, MIN = -200, MAX = 200) g{index}_1{bump};",
            f"    if (acc > 100) {{ g{index}_2 = g{index}_3 * 2; }} else {{ g{index}_2 = 0; }}",
            "    return (sint16) (acc / 8);",
            "}",
            "",
        ]
    return "\n".join(lines) + "\n"


def rss_mib(pid):
    """The server's peak (VmHWM) and present (VmRSS) resident memory."""
    found = {}
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        key = line.split(":")[0]
        if key in ("VmHWM", "VmRSS"):
            found[key] = int(line.split()[1]) / 1024
    return found.get("VmHWM", float("nan")), found.get("VmRSS", float("nan"))


def wait_for(server, uri):
    """The next publishDiagnostics of `uri`; other messages are taken on the way."""
    while True:
        message = server.take()
        if message.get("method") == "textDocument/publishDiagnostics" and \
                message["params"]["uri"] == uri:
            return message["params"]["diagnostics"]


def measure(program, folder, edits, hovers):
    texts = [test_file(i) for i in range(FILES)]
    uris = []
    for i, text in enumerate(texts):
        path = folder / f"file{i}.itf"
        path.write_text(text)
        uris.append(path.as_uri())
    lines = sum(text.count("\n") for text in texts)

    server = Server(program)
    server.start()
    for uri, text in zip(uris, texts):
        server.notify("textDocument/didOpen", {"textDocument": {
            "uri": uri, "languageId": "itf", "version": 1, "text": text}})
    for uri in uris:
        check(wait_for(server, uri) == [], f"no diagnostics for {uri} after opening")
    first = rss_mib(server.process.pid)

    latencies = []
    for k in range(1, edits + 1):
        text = test_file(0, k)
        started = time.perf_counter()
        server.notify("textDocument/didChange", {
            "textDocument": {"uri": uris[0], "version": k + 1},
            "contentChanges": [{"text": text}]})
        diagnostics = wait_for(server, uris[0])
        latencies.append(time.perf_counter() - started)
        check(diagnostics == [], f"no diagnostics after edit {k}", diagnostics)
    last = rss_mib(server.process.pid)

    position = at(test_file(0, edits), "* 2", 0)
    hover_times = []
    for _ in range(hovers):
        started = time.perf_counter()
        hover = server.result("textDocument/hover", {
            "textDocument": {"uri": uris[0]}, "position": position})
        hover_times.append(time.perf_counter() - started)
        check(hover is not None and "SCALED" in str(hover), "a hover on * naming its level", hover)
    server.request("shutdown")
    server.notify("exit", None)
    server.process.wait(timeout=60)
    return lines, latencies, hover_times, first, last


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--edits", type=int, default=1000)
    parser.add_argument("--hovers", type=int, default=200)
    parser.add_argument("--keep")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        args.edits = args.hovers = 10
    program = str(pathlib.Path(args.build) / "itf-lsp")

    folder = pathlib.Path(args.keep) if args.keep else pathlib.Path(tempfile.mkdtemp())
    folder.mkdir(parents=True, exist_ok=True)
    try:
        lines, latencies, hovers, first, last = measure(
            program, folder, args.edits, args.hovers)
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    def ms(values, q):
        return statistics.quantiles(values, n=100)[q - 1] * 1000 if len(values) > 1 else \
            values[0] * 1000

    print(f"== itf-lsp over {FILES} test files ({lines} lines), "
          f"{len(latencies)} edits, {len(hovers)} hovers")
    print(f"command: python3 bench/lsp_latency.py --build {args.build} "
          f"--edits {args.edits} --hovers {args.hovers}")
    print("measure                                median ms  p90 ms   max ms  target")
    print(f"didChange to publishDiagnostics       {statistics.median(latencies) * 1000:9.1f}"
          f"  {ms(latencies, 90):6.1f}  {max(latencies) * 1000:7.1f}  median <= 50 ms")
    print(f"hover                                  {statistics.median(hovers) * 1000:9.2f}"
          f"  {ms(hovers, 90):6.2f}  {max(hovers) * 1000:7.2f}  median <= 5 ms")
    for what, at_first, at_last, target in (("peak RSS", first[0], last[0], "; target +10 %"),
                                             ("RSS", first[1], last[1], "")):
        print(f"{what}: {at_first:.1f} MiB after the first run, {at_last:.1f} MiB after "
              f"{len(latencies)} edits ({(at_last / at_first - 1) * 100:+.1f} %{target})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
