#!/usr/bin/env python3
"""itf-run beside C compilers, over generated test suites and their plain-C twin.

Generates the side-by-side suites (itf-bench --write-side-by-side) at each scale, times
itf-run over the test files and gcc and tcc over the twin with hyperfine, measures peak RSS
with /usr/bin/time -v and instruction counts with callgrind, and prints the tables and the
exact commands behind every figure. Times move with the machine's load; instruction counts
do not, so they are the figures to compare between runs and machines.

    side_by_side.py [--build DIR] [--rounds N] [--runs N] [--rss-runs N] [--scales 1,4,16]
                    [--no-callgrind] [--keep DIR] [--quick]
    side_by_side.py --check [--build DIR] [--keep DIR]

--check writes a small pair and only checks it: itf-run runs the suite without a message,
gcc (and tcc when installed) accept the twin, the suite uses every annotation word and the twin
none. The ctest case bench.side_by_side runs it.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

REPO = Path(__file__).resolve().parent.parent
MIB = 1024 * 1024

# Every annotation word of the test files, and the operation words the host supports
# (%=, <<=, >>=, ^= and unary + are refused as unsupported operation kinds).
ANNOTATIONS = ["SMB_INFO", "ARG_INFO", "IDX_INFO", "IC_INFO", "LOOP_INFO", "GENERIC_LOOP",
               "DEFINE_ITERATION_CONTEXT"]
OPERATIONS = ["MUL", "DIV", "MOD", "ADD", "SUB", "LEFT", "RIGHT", "LESS", "GREATER", "LE", "GE",
              "EQ", "NE", "BITWISE_AND", "XOR", "BITWISE_OR", "AND", "OR", "COND", "COMMA",
              "ASSIGN", "MUL_ASSIGN", "DIV_ASSIGN", "ADD_ASSIGN", "SUB_ASSIGN", "AND_ASSIGN",
              "OR_ASSIGN", "REF", "DEREF", "U_MINUS", "COMPL", "NOT", "CAST", "INC", "DEC"]
UNSUPPORTED_OPERATIONS = ["MOD_ASSIGN", "LEFT_ASSIGN", "RIGHT_ASSIGN", "XOR_ASSIGN", "U_PLUS"]


class Failure(Exception):
    """Ends the run with one line on standard error."""


# Every command the script ran, in order, with how often: printed at the end.
COMMANDS = {}
# The folder the commands run in; the generated files are named relative to it.
WORK = Path.cwd()


def record(argv, env=None):
    text = shlex.join(str(a) for a in argv)
    if env:
        text = " ".join(f"{k}={shlex.quote(v)}" for k, v in env.items()) + " " + text
    COMMANDS[text] = COMMANDS.get(text, 0) + 1


def run(argv, what, stdout=subprocess.DEVNULL, env=None, check=True):
    """Runs argv; a failure (when check) ends the run naming `what` and the exit status."""
    record(argv, env)
    full_env = dict(os.environ, **env) if env else None
    result = subprocess.run([str(a) for a in argv], stdout=stdout, stderr=subprocess.PIPE,
                            text=True, env=full_env, cwd=WORK)
    if check and result.returncode != 0:
        first = next((line for line in result.stderr.splitlines() if line.strip()), "")
        raise Failure(f"{what} failed with exit status {result.returncode}"
                      + (f": {first}" if first else "") + f" ({shlex.join(map(str, argv))})")
    return result


def need_tool(name):
    if shutil.which(name) is None:
        raise Failure(f"{name} is not installed (scripts/dev.sh bench installs it)")
    return name


@dataclass
class Tools:
    itf_run: Path
    itf_bench: Path
    gcc: str = ""
    tcc: str = ""
    hyperfine: str = ""
    time: str = ""
    valgrind: str = ""
    callgrind_annotate: str = ""


def find_tools(build, benchmark, callgrind):
    tools = Tools(build / "itf-run", build / "itf-bench")
    for binary in (tools.itf_run, tools.itf_bench):
        if not os.access(binary, os.X_OK):
            raise Failure(f"{binary} is missing: build {build} first (scripts/dev.sh bench does)")
    tools.gcc = need_tool("gcc")
    tools.tcc = "tcc" if shutil.which("tcc") else ""
    if benchmark:
        tools.tcc = need_tool("tcc")
        tools.hyperfine = need_tool("hyperfine")
        if not os.access("/usr/bin/time", os.X_OK):
            raise Failure("/usr/bin/time is not installed (Debian package time)")
        tools.time = "/usr/bin/time"
    if callgrind:
        tools.valgrind = need_tool("valgrind")
        tools.callgrind_annotate = need_tool("callgrind_annotate")
    return tools


# --- the inputs -------------------------------------------------------------------------------


@dataclass
class Pair:
    scale: int
    suite: Path
    twin: Path
    files: int
    suite_bytes: int
    twin_bytes: int


def write_pair(tools, folder, scale, files_per_scale=None):
    argv = [tools.itf_bench, "--write-side-by-side", folder, scale]
    if files_per_scale is not None:
        argv.append(files_per_scale)
    run(argv, "itf-bench --write-side-by-side")
    suite = folder / "suite"
    files = sorted((WORK / suite).glob("*.itf"))
    return Pair(scale, suite, folder / "twin.c", len(files),
                sum(f.stat().st_size for f in files), (WORK / folder / "twin.c").stat().st_size)


def write_host_configs(tools, folder):
    """The default and large host configurations of the generation suite (only its json)."""
    run([tools.itf_bench, "--write-generation-suite", folder, 1],
        "itf-bench --write-generation-suite")
    configs = {name: folder / name for name in ("default-host.json", "large-host.json")}
    for path in configs.values():
        if not (WORK / path).is_file():
            raise Failure(f"itf-bench --write-generation-suite wrote no {path.name}")
    return configs


def itf_run_argv(tools, suite, config=None):
    argv = [tools.itf_run, "--format", "json"]
    if config is not None:
        argv += ["--dd", config]
    return argv + [suite]


def check_runs_clean(tools, suite, config=None):
    """itf-run exits 0 with result true, no message and nothing on standard error."""
    argv = itf_run_argv(tools, suite, config)
    result = run(argv, "itf-run", stdout=subprocess.PIPE, check=False)
    where = f"itf-run over {suite}" + (f" with --dd {config.name}" if config else "")
    if result.returncode != 0:
        raise Failure(f"{where} exited with status {result.returncode}")
    try:
        document = json.loads(result.stdout)
    except json.JSONDecodeError as error:
        raise Failure(f"{where} printed no JSON document: {error}")
    messages = document.get("messages", [])
    if messages:
        raise Failure(f"{where} reported {len(messages)} message(s), the first: "
                      f"{messages[0].get('number')} {messages[0].get('text')}")
    if document.get("result") is not True:
        raise Failure(f"{where} returned result false")
    if result.stderr.strip():
        raise Failure(f"{where} wrote to standard error: {result.stderr.splitlines()[0]}")


def check_twin_compiles(tools, twin):
    run([tools.gcc, "-fsyntax-only", "-w", twin], "gcc over the twin")
    if tools.tcc:
        run([tools.tcc, "-c", "-o", "/dev/null", twin], "tcc over the twin")


def check_words(pair):
    """The suite uses every annotation and supported operation word, the twin none."""
    suite_text = "".join(f.read_text() for f in sorted((WORK / pair.suite).glob("*.itf")))
    twin_text = (WORK / pair.twin).read_text()
    for word in ANNOTATIONS + OPERATIONS:
        if not re.search(rf"\b{word}\(", suite_text):
            raise Failure(f"the generated suite never uses {word}(...)")
    for word in ANNOTATIONS + OPERATIONS + UNSUPPORTED_OPERATIONS:
        if re.search(rf"\b{word}\s*\(", twin_text):
            raise Failure(f"the twin still holds the annotation {word}(...)")


# --- measuring --------------------------------------------------------------------------------


@dataclass
class Bench:
    label: str
    argv: list
    input_bytes: int
    wall: list = field(default_factory=list)  # every run of every round, seconds
    cpu: list = field(default_factory=list)  # per round: mean user + system, seconds
    rss_kib: list = field(default_factory=list)

    def cpu_s(self):
        return statistics.median(self.cpu)

    def wall_s(self):
        return statistics.median(self.wall)

    def rss_mib(self):
        return statistics.median(self.rss_kib) / 1024


def time_rounds(tools, benches, rounds, runs):
    """One hyperfine call per round over all commands; hyperfine discards their output."""
    export = "hyperfine.json"
    argv = [tools.hyperfine, "--shell=none", "--style", "none", "--runs", runs, "--export-json",
            export] + [shlex.join(str(a) for a in b.argv) for b in benches]
    for round_number in range(1, rounds + 1):
        started = time.monotonic()
        run(argv, f"hyperfine (round {round_number})")
        results = json.loads((WORK / export).read_text())["results"]
        for bench, result in zip(benches, results):
            if any(code != 0 for code in result["exit_codes"]):
                raise Failure(f"{bench.label} exited non-zero under hyperfine")
            bench.wall += result["times"]
            bench.cpu.append(result["user"] + result["system"])
        progress(f"round {round_number}/{rounds}: {time.monotonic() - started:.0f} s")


def measure_rss(tools, bench, runs):
    report = "time-v.txt"
    for _ in range(runs):
        run([tools.time, "-v", "-o", report] + bench.argv, f"{bench.label} under /usr/bin/time")
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                          (WORK / report).read_text())
        if not found:
            raise Failure("/usr/bin/time -v printed no maximum resident set size")
        bench.rss_kib.append(int(found.group(1)))


def callgrind(tools, pair):
    """Total instructions of itf-run, those of the module's run() and of the project's largest
    functions, inclusive."""
    out = "callgrind.out"
    run([tools.valgrind, "--tool=callgrind", f"--callgrind-out-file={out}"]
        + itf_run_argv(tools, pair.suite), "itf-run under callgrind")
    inclusive = run([tools.callgrind_annotate, "--inclusive=yes", out], "callgrind_annotate",
                    stdout=subprocess.PIPE).stdout
    total = re.search(r"^\s*([\d,]+).*PROGRAM TOTALS", inclusive, re.M)
    control = re.search(r"^\s*([\d,]+)\s.*KsCItfControl::run\(\)", inclusive, re.M)
    if not total or not control:
        raise Failure("callgrind_annotate printed no total or no KsCItfControl::run()")
    total_ir = number(total.group(1))
    return total_ir, number(control.group(1)), project_functions(inclusive, total_ir, 10)


def callgrind_total(tools, argv, out):
    """Instructions of one command under callgrind, from the profile's `totals:` line."""
    run([tools.valgrind, "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
        "itf-run under callgrind")
    found = re.search(r"^totals:\s*(\d+)", (WORK / out).read_text(), re.M)
    if not found:
        raise Failure(f"callgrind wrote no totals to {out}")
    return int(found.group(1))


def number(text):
    return int(text.replace(",", ""))


def project_functions(annotated, total, count):
    """The project's functions (those not from system headers or libraries) with the most
    inclusive instructions: (Ir, short name). Lines of callgrind_annotate read
    `Ir (share) file:function [object]`; recursive cycles, which count their calls more than
    once, are left out."""
    rows = []
    for line in annotated.splitlines():
        found = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+([^:]+):(.*?)(?: \[[^\]]*\])?$", line)
        if not found or found.group(2).startswith(("/usr/", ".", "???")) \
                or "'" in found.group(3):
            continue
        ir = number(found.group(1))
        if ir <= total and found.group(3) != "main":
            rows.append((ir, short_name(found.group(3))))
        if len(rows) == count:
            break
    return rows


def short_name(function):
    """Template arguments and parameter lists dropped: `ns::f()`."""
    function = function.replace("(anonymous namespace)::", "").removesuffix(" const")
    previous = None
    while previous != function:
        previous, function = function, re.sub(r"<[^<>]*>", "", function)
    previous = None
    while previous != function:
        previous, function = function, re.sub(r"\([^()]*\)", "", function)
    return function.replace("[abi:cxx11]", "") + "()"


def memory_breakdown(tools, pair):
    """itf-bench --memory-breakdown's table, or None when this itf-bench has no such option.
    BENCHMARK_FILTER keeps an itf-bench without it from running all its benchmarks."""
    result = run([tools.itf_bench, "--memory-breakdown", pair.suite], "itf-bench",
                 stdout=subprocess.PIPE, env={"BENCHMARK_FILTER": "^$"}, check=False)
    if result.returncode != 0 or not result.stdout.strip():
        return None, result.returncode
    return result.stdout, 0


# --- output -----------------------------------------------------------------------------------


def progress(text):
    print(f".. {text}", flush=True)


def table(header, rows):
    widths = [max(len(str(row[i])) for row in [header] + rows) for i in range(len(header))]
    lines = []
    for row in [header] + rows:
        cells = [str(c).ljust(w) if i == 0 else str(c).rjust(w)
                 for i, (c, w) in enumerate(zip(row, widths))]
        lines.append("  ".join(cells).rstrip())
    lines.insert(1, "  ".join("-" * w for w in widths))
    print("\n".join(lines))


def mib(size):
    return f"{size / MIB:.2f}"


def print_comparison(itf, gcc, tcc, pair):
    print(f"\n== Side by side, {pair.scale}x: {pair.files} test files ({mib(pair.suite_bytes)} MiB)"
          f" and their twin ({mib(pair.twin_bytes)} MiB of C)")
    rows = [[b.label, mib(b.input_bytes), f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}",
             f"{b.input_bytes / MIB / b.cpu_s():.2f}", f"{b.rss_mib():.1f}"]
            for b in (itf, gcc, tcc)]
    table(["command", "input MiB", "CPU s", "wall s", "MiB/s", "peak RSS MiB"], rows)
    for other in (gcc, tcc):
        print(f"itf-run / {other.label.split()[0]}: CPU time {itf.cpu_s() / other.cpu_s():.1f}x,"
              f" peak RSS {itf.rss_mib() / other.rss_mib():.1f}x")


def print_scaling(benches, pairs):
    base = benches[0]
    print(f"\n== Scaling: itf-run over {', '.join(f'{p.scale}x' for p in pairs)}")
    rows = [[f"{p.scale}x", p.files, mib(p.suite_bytes), f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}",
             f"{b.rss_mib():.1f}", f"{b.cpu_s() / base.cpu_s():.2f}",
             f"{b.rss_mib() / base.rss_mib():.2f}"]
            for p, b in zip(pairs, benches)]
    table(["scale", "files", "input MiB", "CPU s", "wall s", "peak RSS MiB",
           f"CPU / {pairs[0].scale}x", f"RSS / {pairs[0].scale}x"], rows)


def print_configs(benches, pair, instructions):
    """`instructions`: callgrind's count for each configuration, or None without callgrind."""
    base = benches[0]
    print(f"\n== Host configuration: itf-run over the {pair.scale}x suite")
    rows = [[b.label, f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}", f"{b.rss_mib():.1f}",
             f"{b.cpu_s() / base.cpu_s():.2f}"] for b in benches]
    header = ["configuration", "CPU s", "wall s", "peak RSS MiB", "CPU / embedded"]
    if instructions:
        for row, ir in zip(rows, instructions):
            row += [f"{ir:,}", f"{ir / instructions[0]:.3f}"]
        header += ["Ir", "Ir / embedded"]
    table(header, rows)


def print_callgrind(pair, total, control, top):
    print(f"\n== Instructions (callgrind): itf-run over the {pair.scale}x suite")
    table(["what", "Ir", "share"],
          [["itf-run, total", f"{total:,}", "100.0%"],
           ["KsCItfControl::run(), inclusive", f"{control:,}", f"{100 * control / total:.1f}%"]])
    print("\nwhere it goes: the project's functions with the most instructions, inclusive")
    table(["function", "Ir", "share"],
          [[name[:80], f"{ir:,}", f"{100 * ir / total:.1f}%"] for ir, name in top])


def print_commands(elapsed, kept):
    print(f"\n== Commands run in {WORK}"
          + ("" if kept else " (a temporary folder, removed again; --keep DIR keeps the files)"))
    for text, count in COMMANDS.items():
        print(f"{text}" + (f"   # {count} times" if count > 1 else ""))
    print(f"\nwhole benchmark: {elapsed:.0f} s")


# --- the two modes ----------------------------------------------------------------------------


def load():
    return f"{os.getloadavg()[0]:.1f}"


def benchmark(args, tools):
    load_at_start = load()
    pairs = []
    for scale in args.scales:
        progress(f"writing the {scale}x suite and twin")
        pairs.append(write_pair(tools, Path(f"x{scale}"), scale))
    base = pairs[0]
    configs = write_host_configs(tools, Path("generation"))

    progress(f"checking that the {base.scale}x suite runs clean and the twin compiles")
    check_runs_clean(tools, base.suite)
    for config in configs.values():
        check_runs_clean(tools, base.suite, config)
    check_twin_compiles(tools, base.twin)

    itf = Bench("itf-run --format json suite", itf_run_argv(tools, base.suite), base.suite_bytes)
    gcc = Bench("gcc -fsyntax-only -w twin.c", [tools.gcc, "-fsyntax-only", "-w", base.twin],
                base.twin_bytes)
    tcc = Bench("tcc -c -o /dev/null twin.c", [tools.tcc, "-c", "-o", "/dev/null", base.twin],
                base.twin_bytes)
    scaled = [itf] + [Bench(f"itf-run {p.scale}x", itf_run_argv(tools, p.suite), p.suite_bytes)
                      for p in pairs[1:]]
    hosts = [Bench("embedded default (no --dd)", itf.argv, base.suite_bytes)] + [
        Bench(f"--dd {name}", itf_run_argv(tools, base.suite, path), base.suite_bytes)
        for name, path in configs.items()]
    # The embedded default is the 1x itf-run command: it is timed once and reported twice.
    distinct = [itf, gcc, tcc] + scaled[1:] + hosts[1:]

    progress(f"timing {len(distinct)} commands: {args.rounds} rounds of {args.runs} runs each")
    time_rounds(tools, distinct, args.rounds, args.runs)
    progress(f"peak RSS: {args.rss_runs} runs of each command under /usr/bin/time -v")
    for bench in distinct:
        measure_rss(tools, bench, args.rss_runs)
    hosts[0].wall, hosts[0].cpu, hosts[0].rss_kib = itf.wall, itf.cpu, itf.rss_kib

    counts, config_counts = None, None
    if not args.no_callgrind:
        progress("counting instructions under callgrind (a few minutes)")
        counts = callgrind(tools, base)
        config_counts = [counts[0]] + [
            callgrind_total(tools, bench.argv, f"callgrind-{index}.out")
            for index, bench in enumerate(hosts[1:], 1)]
    breakdown, status = memory_breakdown(tools, base)

    print(f"\nCPU s: user + system, median over the rounds of hyperfine's mean per round; wall s:"
          f" median over all {args.rounds * args.runs} runs; peak RSS: median of"
          f" {args.rss_runs} runs (/usr/bin/time -v); MiB/s: input by CPU time. Load average"
          f" {load_at_start} at the start, {load()} at the end, on {os.cpu_count()} CPUs.")
    print_comparison(itf, gcc, tcc, base)
    if len(pairs) > 1:
        print_scaling(scaled, pairs)
    print_configs(hosts, base, config_counts)
    if counts:
        print_callgrind(base, *counts)
    print(f"\n== Module memory by kind of object (itf-bench --memory-breakdown, {base.scale}x)")
    if breakdown is None:
        print(f"unavailable: itf-bench --memory-breakdown exited with status {status}"
              + (" and printed nothing" if status == 0 else ""))
    else:
        print(breakdown.rstrip())


def check(tools):
    pair = write_pair(tools, Path("pair"), 1, 2)
    check_runs_clean(tools, pair.suite)
    check_twin_compiles(tools, pair.twin)
    check_words(pair)
    print(f"side-by-side pair of {pair.files} files: itf-run runs it clean, gcc"
          + (" and tcc accept" if tools.tcc else " accepts (tcc is not installed)")
          + " the twin, the suite uses every annotation word and the twin none")


def parse_args(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", type=Path, metavar="DIR", default=REPO / "build",
                        help="build folder holding itf-run and itf-bench (default: build/)")
    parser.add_argument("--rounds", type=int, metavar="N", default=5, help="hyperfine rounds (default 5)")
    parser.add_argument("--runs", type=int, metavar="N", default=3,
                        help="runs of each command per round (default 3)")
    parser.add_argument("--rss-runs", type=int, metavar="N", default=3,
                        help="runs under /usr/bin/time -v per command (default 3)")
    parser.add_argument("--scales", default="1,4,16", metavar="LIST", help="suite scales (default 1,4,16)")
    parser.add_argument("--no-callgrind", action="store_true", help="skip the instruction counts")
    parser.add_argument("--keep", type=Path, metavar="DIR", help="generate into DIR and keep it")
    parser.add_argument("--quick", action="store_true",
                        help="smoke test: 1 round, scale 1 only, 1 RSS run, no callgrind")
    parser.add_argument("--check", action="store_true",
                        help="only check a small generated pair (no timing)")
    args = parser.parse_args(argv)
    try:
        args.scales = sorted({int(s) for s in args.scales.split(",")})
    except ValueError:
        parser.error(f"--scales takes whole numbers separated by commas, not {args.scales!r}")
    if not args.scales or args.scales[0] < 1 or args.rounds < 1 or args.runs < 1 \
            or args.rss_runs < 1:
        parser.error("scales, rounds and runs must be at least 1")
    if args.quick:
        args.rounds, args.rss_runs, args.scales, args.no_callgrind = 1, 1, [1], True
    return args


def main(argv):
    global WORK
    args = parse_args(argv)
    started = time.monotonic()
    try:
        tools = find_tools(args.build.resolve(), not args.check,
                           not args.check and not args.no_callgrind)
        if args.keep:
            args.keep.mkdir(parents=True, exist_ok=True)
            work_context = None
            WORK = args.keep.resolve()
        else:
            work_context = tempfile.TemporaryDirectory(prefix="itf-side-by-side-")
            WORK = Path(work_context.name)
        try:
            if args.check:
                check(tools)
                return 0
            benchmark(args, tools)
        finally:
            if work_context:
                work_context.cleanup()
    except Failure as failure:
        print(f"side_by_side: {failure}", file=sys.stderr)
        return 1
    print_commands(time.monotonic() - started, args.keep)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
