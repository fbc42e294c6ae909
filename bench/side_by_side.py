#!/usr/bin/env python3
"""itf-run beside C compilers, over generated test suites and their plain-C twin.

Generates the side-by-side suites (itf-bench --write-side-by-side) at each scale, the dense
suite of expressions and annotations and its twin, and the scaling shapes (many functions,
globals, prototypes, iteration contexts, locals named like a global; bench/suite_shapes.py)
at a count and 16 times it; times itf-run over the test files and gcc and tcc over the
twins with hyperfine, measures peak RSS with /usr/bin/time -v and instruction counts with
callgrind, takes the share of teardown (the module's exit, the host's destruction, the
process's exit) from callgrind's call graph, and prints the tables, the exact command behind
every figure and how each figure stands against its target. Times move with the machine's
load; instruction counts do not, so they are the figures to compare between runs and
machines.

    side_by_side.py [--build DIR] [--rounds N] [--runs N] [--rss-runs N] [--scales 1,4,16]
                    [--callgrind-scales LIST] [--shape-divisor N] [--no-callgrind]
                    [--keep DIR] [--quick]
    side_by_side.py --check [--build DIR] [--keep DIR]

--check writes small suites and only checks them: itf-run runs the side-by-side suite, the
dense suite and every scaling shape without a message, the shapes' code models hold the
functions and symbols written, gcc (and tcc when installed) accept both twins, the suites use
every annotation word and the twins none. The ctest case bench.side_by_side runs it.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import stat
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import suite_shapes as shapes  # noqa: E402  (beside this script)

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
    # A run with another host than the embedded one names it on standard error, and says
    # nothing else there.
    notice = f"itf-run: host configuration {config}" if config is not None else None
    others = [line for line in result.stderr.splitlines() if line.strip() and line != notice]
    if others:
        raise Failure(f"{where} wrote to standard error: {others[0]}")
    return document


def check_twin_compiles(tools, twin):
    run([tools.gcc, "-fsyntax-only", "-w", twin], "gcc over the twin")
    if tools.tcc:
        run([tools.tcc, "-c", "-o", "/dev/null", twin], "tcc over the twin")


def write_dense_pair(folder, scale, files=None):
    """The dense suite and its twin (bench/suite_shapes.py)."""
    suite, twin, count = shapes.write_dense(WORK / folder, scale, files)
    return Pair(scale, folder / "suite", folder / "twin.c", count,
                sum(f.stat().st_size for f in suite.glob("*.itf")), twin.stat().st_size)


@dataclass
class ShapeSuite:
    shape: str
    count: int
    suite: Path
    files: int
    input_bytes: int


def write_shape_suite(shape, count):
    folder = Path("shapes") / f"{shape}-{count}"
    files = shapes.write_shape(WORK / folder, shape, count)
    return ShapeSuite(shape, count, folder, files,
                      sum(f.stat().st_size for f in (WORK / folder).glob("*.itf")))


def check_shape(tools, shape_suite):
    """The suite runs clean and its code model holds the functions and file-level symbols
    that were written: a generator or a run that drops items would make the figures lie."""
    document = check_runs_clean(tools, shape_suite.suite)
    files = document.get("icode", {}).get("files", [])
    made = (sum(len(f.get("functions", [])) for f in files),
            sum(len(f.get("symbols", [])) for f in files))
    wanted = shapes.expected_model(shape_suite.shape, shape_suite.count)
    if made != wanted:
        raise Failure(f"itf-run over {shape_suite.suite} made {made[0]} functions and {made[1]}"
                      f" symbols, not {wanted[0]} and {wanted[1]}")


def check_words(pair, annotations=ANNOTATIONS, operations=OPERATIONS):
    """The suite uses every annotation and operation word given, the twin none."""
    suite_text = "".join(f.read_text() for f in sorted((WORK / pair.suite).glob("*.itf")))
    twin_text = (WORK / pair.twin).read_text()
    for word in annotations + operations:
        if not re.search(rf"\b{word}\(", suite_text):
            raise Failure(f"the generated suite {pair.suite} never uses {word}(...)")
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
    ir: int = None  # callgrind's instruction count, when counted

    def command(self):
        return shlex.join(str(a) for a in self.argv)

    def cpu_s(self):
        return statistics.median(self.cpu)

    def wall_s(self):
        return statistics.median(self.wall)

    def rss_mib(self):
        return statistics.median(self.rss_kib) / 1024


def null_sink():
    """Where the timed commands' output goes: (hyperfine's --output argument, how the report
    names it). On some machines /dev/null is a regular file, where a run writing its report
    (91 MB at 1x) pays for storing it; a null device of the run's own (character device 1, 3)
    then takes the output instead. Where none can be made, the report says what its CPU times
    include."""
    if stat.S_ISCHR(os.stat("/dev/null").st_mode):
        return "null", "/dev/null"
    sink = WORK / "null"
    try:
        if sink.exists() or sink.is_symlink():
            sink.unlink()
        os.mknod(sink, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        # A folder mounted without devices refuses to open it.
        with open(sink, "w") as device:
            device.write("discarded")
    except OSError as error:
        progress(f"/dev/null is a regular file and no null device could be made: {error}")
        return "null", ("/dev/null, a regular file on this machine: the CPU times include storing"
                        " each report in it")
    return str(sink), f"{sink.name}, a null device of this run's own (/dev/null is a regular file" \
                      " on this machine)"


def time_rounds(tools, benches, rounds, runs, output):
    """One hyperfine call per round over all commands; hyperfine discards their output into
    `output`."""
    export = "hyperfine.json"
    argv = [tools.hyperfine, "--shell=none", "--style", "none", "--runs", runs, "--export-json",
            export, f"--output={output}"] + [shlex.join(str(a) for a in b.argv) for b in benches]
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


def callgrind(tools, argv, out):
    """Instructions of one command under callgrind, from the profile's `totals:` line; the
    profile stays in `out` for the call graph."""
    run([tools.valgrind, "--tool=callgrind", f"--callgrind-out-file={out}"] + argv,
        "itf-run under callgrind")
    found = re.search(r"^totals:\s*(\d+)", (WORK / out).read_text(), re.M)
    if not found:
        raise Failure(f"callgrind wrote no totals to {out}")
    return int(found.group(1))


def annotate(tools, out, *options):
    return run([tools.callgrind_annotate, "--auto=no", "--threshold=100", *options, out],
               "callgrind_annotate", stdout=subprocess.PIPE).stdout


def top_functions(tools, out, total):
    """Inclusive: the module's run() and the project's largest functions."""
    inclusive = annotate(tools, out, "--inclusive=yes")
    control = re.search(r"^\s*([\d,]+)\s.*KsCItfControl::run\(\)", inclusive, re.M)
    if not control:
        raise Failure(f"callgrind_annotate shows no KsCItfControl::run() in {out}")
    return number(control.group(1)), project_functions(inclusive, total, 10)


def self_functions(tools, out, count):
    """The functions with the most instructions of their own, from any object: (Ir, name)."""
    rows = []
    for line in annotate(tools, out).splitlines():
        found = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+([^:]+):(.*?)(?: \[[^\]]*\])?$", line)
        if found and "PROGRAM TOTALS" not in line:
            rows.append((number(found.group(1)), short_name(found.group(3))))
            if len(rows) == count:
                break
    return rows


# The parts of teardown: what, the function, and the callers whose calls of it count (a name,
# or a prefix ending in "("). The calls are disjoint: none of these callers runs inside another
# part.
TEARDOWN = [
    ("the module's exit (KsCItfControl::exit)", "KsCItfControl::exit()", ["runItf("]),
    ("deleting the module's factory", "KsCIvToCvTestFactory::~KsCIvToCvTestFactory()",
     ["runItf("]),
    ("the code model's destruction (~KsCHostCodeModel)", "KsCHostCodeModel::~KsCHostCodeModel()",
     ["runItf("]),
    ("the host configuration's destruction (~KsCHostConfig)", "KsCHostConfig::~KsCHostConfig()",
     ["main", "(anonymous namespace)::runOnce("]),
    ("the process's exit (exit handlers, static objects)", "exit", ["(below main)"]),
]


def call_edges(tools, out):
    """{(caller, callee): inclusive Ir of the caller's calls of the callee}, from
    callgrind_annotate's caller tree: blocks of `Ir (share) < file:caller (Nx) [object]` lines
    ending in the callee's `Ir (share) * file:callee [object]` line."""
    edges, callers = {}, []
    tree = annotate(tools, out, "--inclusive=yes", "--tree=caller")
    for line in tree.splitlines():
        found = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+([<*>])\s+[^:]*:(.*?)"
                         r"(?: \([\d,]+x\))?(?: \[[^\]]*\])?$", line)
        if not found:
            if not line.strip():
                callers = []
            continue
        ir, mark, function = number(found.group(1)), found.group(2), found.group(3)
        if mark == "<":
            callers.append((function, ir))
        elif mark == "*":
            for caller, cost in callers:
                edges[(caller, function)] = edges.get((caller, function), 0) + cost
            callers = []
    return edges


def teardown(tools, out):
    """[(what, Ir)] of each part of TEARDOWN in the profile `out`."""
    edges = call_edges(tools, out)
    parts = []
    for what, callee, callers in TEARDOWN:
        ir = sum(cost for (caller, function), cost in edges.items() if function == callee and any(
            caller == c or (c.endswith("(") and caller.startswith(c)) for c in callers))
        parts.append((what, ir))
    if not any(ir for _, ir in parts[:3]):
        raise Failure(f"the call graph of {out} shows no call of the module's exit or the code"
                      " model's destruction from runItf()")
    return parts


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


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else "-"


def ir_text(ir):
    return f"{ir:,}" if ir is not None else "-"


def print_figure_commands(benches, callgrind_counted):
    """The command behind each row; callgrind's runs are the same command under
    `valgrind --tool=callgrind`."""
    print("commands:" + ("  (Ir: the same under valgrind --tool=callgrind)"
                         if callgrind_counted else ""))
    for bench in benches:
        print(f"  {bench.label}: {bench.command()}")


def print_comparison(title, itf, gcc, tcc, pair):
    print(f"\n== {title}: {pair.files} test files ({mib(pair.suite_bytes)} MiB)"
          f" and their twin ({mib(pair.twin_bytes)} MiB of C)")
    rows = [[b.label, mib(b.input_bytes), f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}",
             f"{b.input_bytes / MIB / b.cpu_s():.2f}", f"{b.rss_mib():.1f}", ir_text(b.ir),
             f"{b.ir / b.input_bytes:.0f}" if b.ir else "-"]
            for b in (itf, gcc, tcc)]
    table(["command", "input MiB", "CPU s", "wall s", "MiB/s", "peak RSS MiB", "Ir",
           "Ir / input B"], rows)
    for other in (gcc, tcc):
        print(f"itf-run / {other.label.split()[0]}: CPU time {itf.cpu_s() / other.cpu_s():.2f}x,"
              f" peak RSS {itf.rss_mib() / other.rss_mib():.2f}x")
    print_figure_commands((itf, gcc, tcc), itf.ir is not None)


def print_scaling(benches, pairs):
    base = benches[0]
    print(f"\n== Scaling: itf-run over the side-by-side suite at"
          f" {', '.join(f'{p.scale}x' for p in pairs)}")
    rows = [[f"{p.scale}x", p.files, mib(p.suite_bytes), f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}",
             f"{b.rss_mib():.1f}", ir_text(b.ir), ratio(b.ir, base.ir),
             f"{b.cpu_s() / base.cpu_s():.2f}", f"{b.rss_mib() / base.rss_mib():.2f}"]
            for p, b in zip(pairs, benches)]
    first = f"{pairs[0].scale}x"
    table(["scale", "files", "input MiB", "CPU s", "wall s", "peak RSS MiB", "Ir",
           f"Ir / {first}", f"CPU / {first}", f"RSS / {first}"], rows)
    print_figure_commands(benches, base.ir is not None)


def print_shapes(shape_benches):
    """`shape_benches`: [(shape, small suite, small bench, large suite, large bench)]."""
    print("\n== Scaling shapes: itf-run over a count and 16 times it"
          f" ({shapes.SHAPE_ITEMS_PER_FILE} items per test file)")
    rows = []
    for shape, small_suite, small, large_suite, large in shape_benches:
        for suite, bench in ((small_suite, small), (large_suite, large)):
            rows.append([shape, f"{suite.count:,}", suite.files, mib(suite.input_bytes),
                         f"{bench.cpu_s():.3f}", f"{bench.rss_mib():.1f}", ir_text(bench.ir)])
        rows.append(["", "16x / 1x", "", "", ratio(large.cpu_s(), small.cpu_s()),
                     ratio(large.rss_mib(), small.rss_mib()), ratio(large.ir, small.ir)])
    table(["shape", "count", "files", "input MiB", "CPU s", "peak RSS MiB", "Ir"], rows)
    print("one item of each shape: " + "; ".join(
        f"{shape}: {shapes.SHAPES[shape][0]}" for shape, *_ in shape_benches))
    print_figure_commands([b for _, _, small, _, large in shape_benches for b in (small, large)],
                          shape_benches[0][2].ir is not None)


def print_configs(benches, pair):
    base = benches[0]
    print(f"\n== Host configuration: itf-run over the {pair.scale}x side-by-side suite")
    rows = [[b.label, f"{b.cpu_s():.3f}", f"{b.wall_s():.3f}", f"{b.rss_mib():.1f}",
             f"{b.cpu_s() / base.cpu_s():.2f}", ir_text(b.ir), ratio(b.ir, base.ir)]
            for b in benches]
    table(["configuration", "CPU s", "wall s", "peak RSS MiB", "CPU / embedded", "Ir",
           "Ir / embedded"], rows)
    print_figure_commands(benches, base.ir is not None)


def print_callgrind(pair, bench, control, top):
    total = bench.ir
    print(f"\n== Instructions (callgrind): itf-run over the {pair.scale}x side-by-side suite")
    table(["what", "Ir", "share"],
          [["itf-run, total", f"{total:,}", "100.0%"],
           ["KsCItfControl::run(), inclusive", f"{control:,}", f"{100 * control / total:.1f}%"]])
    print("\nwhere it goes: the project's functions with the most instructions, inclusive")
    table(["function", "Ir", "share"],
          [[name[:80], f"{ir:,}", f"{100 * ir / total:.1f}%"] for ir, name in top])


def print_teardown(cases):
    """`cases`: [(title, bench, [(what, Ir)])]."""
    for title, bench, parts in cases:
        print(f"\n== Teardown (callgrind call graph): itf-run over the {title}")
        spent = sum(ir for _, ir in parts)
        table(["part", "Ir", "share of the run"],
              [[what, f"{ir:,}", f"{100 * ir / bench.ir:.2f}%"] for what, ir in parts]
              + [["teardown, together", f"{spent:,}", f"{100 * spent / bench.ir:.2f}%"],
                 ["the whole run", f"{bench.ir:,}", "100.00%"]])
        print(f"command: valgrind --tool=callgrind {bench.command()}, then callgrind_annotate"
              " --inclusive=yes --tree=caller: the calls of each part from runItf(), main() or"
              " the C library's start-up")


def print_hot(cases):
    """`cases`: [(title, [(Ir, function)], total)] of the runs that broke a target."""
    for title, rows, total in cases:
        print(f"\n-- where {title} spends its instructions: the functions with the most"
              " of their own (callgrind, self)")
        table(["function", "Ir", "share"],
              [[name[:90], f"{ir:,}", f"{100 * ir / total:.1f}%"] for ir, name in rows])


def verdict(value, limit):
    if value is None:
        return "not measured"
    return "met" if value <= limit else "NOT met"


def print_targets(rows):
    """`rows`: [(target, measured value or None, limit, how it is shown)]."""
    print("\n== Targets")
    table(["target", "measured", "limit", ""],
          [[what, "-" if value is None else shown.format(value), shown.format(limit),
            verdict(value, limit)] for what, value, limit, shown in rows])


def print_commands(elapsed, kept):
    print(f"\n== Commands run in {WORK}, with LD_LIBRARY_PATH={os.environ['LD_LIBRARY_PATH']}"
          + ("" if kept else " (a temporary folder, removed again; --keep DIR keeps the files)"))
    for text, count in COMMANDS.items():
        print(f"{text}" + (f"   # {count} times" if count > 1 else ""))
    print(f"\nwhole benchmark: {elapsed:.0f} s")


# --- the two modes ----------------------------------------------------------------------------


def load():
    return f"{os.getloadavg()[0]:.1f}"


def shape_counts(args):
    """{shape: (count, 16 x count)} for the benchmark: the large count is the shape's own
    (SHAPES), divided by --shape-divisor."""
    counts = {}
    for shape, (_, _, _, default, _, _) in shapes.SHAPES.items():
        large = max(16, default // args.shape_divisor)
        counts[shape] = (large // 16, large)
    return counts


def benchmark(args, tools):
    load_at_start = load()
    pairs = []
    for scale in args.scales:
        progress(f"writing the {scale}x suite and twin")
        pairs.append(write_pair(tools, Path(f"x{scale}"), scale))
    base = pairs[0]
    progress("writing the dense suite and twin, the scaling shapes and the host configurations")
    dense = write_dense_pair(Path("dense"), 1)
    shape_suites = {shape: [write_shape_suite(shape, count) for count in counts]
                    for shape, counts in shape_counts(args).items()}
    configs = write_host_configs(tools, Path("generation"))

    progress("checking that every suite runs clean and the twins compile")
    check_runs_clean(tools, base.suite)
    for config in configs.values():
        check_runs_clean(tools, base.suite, config)
    check_twin_compiles(tools, base.twin)
    check_runs_clean(tools, dense.suite)
    check_twin_compiles(tools, dense.twin)
    for suites in shape_suites.values():
        for suite in suites:
            check_shape(tools, suite)

    def compared(pair, name):
        return (Bench(f"itf-run --format json {name}", itf_run_argv(tools, pair.suite),
                      pair.suite_bytes),
                Bench(f"gcc -fsyntax-only -w {name} twin", [tools.gcc, "-fsyntax-only", "-w",
                                                            pair.twin], pair.twin_bytes),
                Bench(f"tcc -c -o /dev/null {name} twin", [tools.tcc, "-c", "-o", "/dev/null",
                                                           pair.twin], pair.twin_bytes))

    itf, gcc, tcc = compared(base, "suite")
    dense_itf, dense_gcc, dense_tcc = compared(dense, "dense suite")
    scaled = [itf] + [Bench(f"itf-run {p.scale}x", itf_run_argv(tools, p.suite), p.suite_bytes)
                      for p in pairs[1:]]
    hosts = [Bench("embedded default (no --dd)", itf.argv, base.suite_bytes)] + [
        Bench(f"--dd {name}", itf_run_argv(tools, base.suite, path), base.suite_bytes)
        for name, path in configs.items()]
    shape_benches = [(shape, small, Bench(f"{shape} {small.count}",
                                          itf_run_argv(tools, small.suite), small.input_bytes),
                      large, Bench(f"{shape} {large.count}", itf_run_argv(tools, large.suite),
                                   large.input_bytes))
                     for shape, (small, large) in shape_suites.items()]
    # The embedded default is the 1x itf-run command: it is measured once and reported twice.
    distinct = [itf, gcc, tcc, dense_itf, dense_gcc, dense_tcc] + scaled[1:] + hosts[1:] + [
        b for _, _, small, _, large in shape_benches for b in (small, large)]

    progress(f"timing {len(distinct)} commands: {args.rounds} rounds of {args.runs} runs each")
    output, sink = null_sink()
    time_rounds(tools, distinct, args.rounds, args.runs, output)
    progress(f"peak RSS: {args.rss_runs} runs of each command under /usr/bin/time -v")
    for bench in distinct:
        measure_rss(tools, bench, args.rss_runs)

    control_top, teardowns, hot = None, [], []
    if not args.no_callgrind:
        counted = [itf, dense_itf] + [b for b, p in zip(scaled[1:], pairs[1:])
                                      if p.scale in args.callgrind_scales] + hosts[1:] + [
            b for _, _, small, _, large in shape_benches for b in (small, large)]
        progress(f"counting instructions under callgrind: {len(counted)} runs (the longest"
                 f" takes many minutes)")
        profiles = {}
        for index, bench in enumerate(counted):
            profiles[bench.label] = f"callgrind-{index}.out"
            started = time.monotonic()
            bench.ir = callgrind(tools, bench.argv, profiles[bench.label])
            progress(f"{bench.label}: {bench.ir:,} instructions,"
                     f" {time.monotonic() - started:.0f} s under callgrind")
        control_top = top_functions(tools, profiles[itf.label], itf.ir)
        teardowns = [(f"{base.scale}x side-by-side suite", itf,
                      teardown(tools, profiles[itf.label])),
                     ("dense suite", dense_itf, teardown(tools, profiles[dense_itf.label]))]
        for shape, _, small, large_suite, large in shape_benches:
            if large.ir / small.ir > 17:
                hot.append((f"{shape} {large_suite.count:,}",
                            self_functions(tools, profiles[large.label], 8), large.ir))
    hosts[0].wall, hosts[0].cpu, hosts[0].rss_kib, hosts[0].ir = \
        itf.wall, itf.cpu, itf.rss_kib, itf.ir
    # Every figure, in case the tables are wanted again or in another form.
    (WORK / "figures.json").write_text(json.dumps(
        [{"label": b.label, "command": b.command(), "input_bytes": b.input_bytes,
          "wall_s": b.wall, "cpu_s": b.cpu, "rss_kib": b.rss_kib, "ir": b.ir}
         for b in distinct] + [{"teardown": title, "parts": parts}
                               for title, _, parts in teardowns], indent=1))
    breakdown, status = memory_breakdown(tools, base)

    print(f"\nCPU s: user + system, median over the rounds of hyperfine's mean per round; wall s:"
          f" median over all {args.rounds * args.runs} runs; peak RSS: median of"
          f" {args.rss_runs} runs (/usr/bin/time -v); MiB/s: input by CPU time; Ir: instructions"
          f" under callgrind, one run. Load average {load_at_start} at the start, {load()} at"
          f" the end, on {os.cpu_count()} CPUs. Output of the timed commands: {sink}.")
    print_comparison(f"Side by side, {base.scale}x", itf, gcc, tcc, base)
    print_comparison("Side by side, the dense suite", dense_itf, dense_gcc, dense_tcc, dense)
    if len(pairs) > 1:
        print_scaling(scaled, pairs)
    print_shapes(shape_benches)
    print_hot(hot)
    print_configs(hosts, base)
    print_teardown(teardowns)
    if control_top:
        print_callgrind(base, itf, *control_top)
    print(f"\n== Module memory by kind of object (itf-bench --memory-breakdown, {base.scale}x)")
    if breakdown is None:
        print(f"unavailable: itf-bench --memory-breakdown exited with status {status}"
              + (" and printed nothing" if status == 0 else ""))
    else:
        print(breakdown.rstrip())

    largest = scaled[-1] if len(pairs) > 1 and pairs[-1].scale == 16 * base.scale else None
    targets = []
    for name, (run_bench, gcc_bench) in (("side-by-side suite", (itf, gcc)),
                                         ("dense suite", (dense_itf, dense_gcc))):
        targets += [(f"{name}: CPU / gcc", run_bench.cpu_s() / gcc_bench.cpu_s(), 1.0, "{:.2f}x"),
                    (f"{name}: peak RSS / gcc", run_bench.rss_mib() / gcc_bench.rss_mib(), 1.5,
                     "{:.2f}x")]
    growth = [("side-by-side suite", itf, largest)] if largest else []
    growth += [(f"{shape} {small_suite.count:,} -> {large_suite.count:,}", small, large)
               for shape, small_suite, small, large_suite, large in shape_benches]
    for name, small, large in growth:
        targets += [(f"{name}: Ir 16x / 1x", large.ir / small.ir if large.ir else None, 17.0,
                     "{:.2f}x"),
                    (f"{name}: CPU 16x / 1x", large.cpu_s() / small.cpu_s(), 17.0, "{:.2f}x"),
                    (f"{name}: peak RSS 16x / 1x", large.rss_mib() / small.rss_mib(), 17.0,
                     "{:.2f}x")]
    large_config = hosts[-1]
    targets += [("10k/10k host configuration: added Ir",
                 100 * (large_config.ir / itf.ir - 1) if itf.ir else None, 10.0, "{:.1f} %"),
                ("10k/10k host configuration: added CPU",
                 100 * (large_config.cpu_s() / itf.cpu_s() - 1), 10.0, "{:.1f} %")]
    for title, bench, parts in teardowns:
        targets.append((f"teardown share, {title}",
                        100 * sum(ir for _, ir in parts) / bench.ir, 5.0, "{:.2f} %"))
    if not teardowns:
        targets.append(("teardown share", None, 5.0, "{:.2f} %"))
    print_targets(targets)


def check(tools):
    pair = write_pair(tools, Path("pair"), 1, 2)
    check_runs_clean(tools, pair.suite)
    check_twin_compiles(tools, pair.twin)
    check_words(pair)
    dense = write_dense_pair(Path("dense"), 1, 3)
    check_runs_clean(tools, dense.suite)
    check_twin_compiles(tools, dense.twin)
    check_words(dense, ["SMB_INFO", "LOOP_INFO", "IC_INFO", "DEFINE_ITERATION_CONTEXT"],
                [word for word, _ in shapes.DENSE_BINARY + shapes.DENSE_COMPARISON
                 + shapes.DENSE_LOGICAL + shapes.DENSE_UNARY] + ["NOT", "CAST"])
    # Two full files and a shorter one: the split into files is part of what is checked.
    count = 2 * shapes.SHAPE_ITEMS_PER_FILE + 7
    for shape in shapes.SHAPES:
        check_shape(tools, write_shape_suite(shape, count))
    print(f"side-by-side pair of {pair.files} files and dense pair of {dense.files}: itf-run runs"
          " them clean, gcc" + (" and tcc accept" if tools.tcc else " accepts (tcc is not"
                                " installed)")
          + " the twins, the suites use every annotation word they are written with and the twins"
          f" none; the shapes {', '.join(shapes.SHAPES)} at {count} items run clean and make"
          " every function and symbol written")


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
    parser.add_argument("--callgrind-scales", metavar="LIST",
                        help="side-by-side scales counted under callgrind (default: all;"
                             " the 16x count takes many minutes)")
    parser.add_argument("--shape-divisor", type=int, metavar="N", default=1,
                        help="divide the scaling shapes' counts by N (default 1)")
    parser.add_argument("--no-callgrind", action="store_true", help="skip the instruction counts")
    parser.add_argument("--keep", type=Path, metavar="DIR", help="generate into DIR and keep it")
    parser.add_argument("--quick", action="store_true",
                        help="smoke test: 1 round of 1 run, scale 1 only, 1 RSS run, no"
                             " callgrind, the shapes' counts divided by 16")
    parser.add_argument("--check", action="store_true",
                        help="only check a small generated pair (no timing)")
    args = parser.parse_args(argv)
    try:
        args.scales = sorted({int(s) for s in args.scales.split(",")})
        args.callgrind_scales = set(args.scales) if args.callgrind_scales is None else {
            int(s) for s in args.callgrind_scales.split(",")}
    except ValueError:
        parser.error("--scales and --callgrind-scales take whole numbers separated by commas")
    if not args.scales or args.scales[0] < 1 or args.rounds < 1 or args.runs < 1 \
            or args.rss_runs < 1 or args.shape_divisor < 1:
        parser.error("scales, rounds, runs and the shape divisor must be at least 1")
    if args.quick:
        args.rounds, args.runs, args.rss_runs, args.scales = 1, 1, 1, [1]
        args.no_callgrind = True
        args.shape_divisor = max(args.shape_divisor, 16)
    return args


def main(argv):
    global WORK
    args = parse_args(argv)
    started = time.monotonic()
    try:
        build = args.build.resolve()
        tools = find_tools(build, not args.check, not args.check and not args.no_callgrind)
        # The programs load the module and the host from the build folder given, also when it
        # is a copy of another: a build that others keep rebuilding is measured from a copy.
        os.environ["LD_LIBRARY_PATH"] = str(build)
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
