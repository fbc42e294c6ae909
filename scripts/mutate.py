#!/usr/bin/env python3
"""Mutation run: how many plausible single mistakes the test suite catches.

Applies each mutation of the catalogue (tests/mutation/catalogue.json) to a scratch copy of the
repository, one at a time, rebuilds incrementally, runs the tests, and prints one line per
mutation (killed, survived, did not build) and the closing line
    mutation score: K killed of N that built (P%)

A catalogue entry:
    {"file": "ICodeTestFrame/ItfParser/KsCItfGrammar.y",      path from the repository root
     "find": "exact text, found exactly once in the file",
     "replace": "its replacement",
     "why": "one line: the mistake it stands for",
     "sanitize": true}                                          optional: also run the tests
                                                                under ASan/UBSan
usage: mutate.py [--check] [--only N ...] [--from N] [--catalogue FILE]
                 [--matrix FILE [--summary] [--drop REGEX]] [--scratch DIR]
    --check   only verify that every entry applies (no build)
    --only    run the entries with these numbers (1-based)
    --from    start at this entry
    --matrix  run every test step to its end for each mutation and record every test that fails
              in FILE, a JSON object {"mutation number": [killing tests]}; entries of an earlier
              run in FILE are kept unless run again. Then prints the tests that kill no mutation
              on their own (whatever they kill, another test kills too) and the mutations that
              exactly one test kills.
    --summary with --matrix: only print what FILE holds, run nothing
    --drop    with --matrix: also print the mutations no test would kill any more if the tests
              whose names match REGEX were deleted
    --scratch the scratch copy's folder (default build-mutate/), so that two runs can go side by side
Test names are GoogleTest's (Suite.Case, from itf-tests and itf-sweep-tests) and ctest's
(e2e.<suite>, grammar.trees, module.dependencies).
The scratch copy and its builds live in build-mutate/ and are reused by the next run.
"""
import argparse
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCRATCH = ROOT / "build-mutate"
SOURCE = SCRATCH / "src"
TARGETS = ["itf-tests", "itf-run", "itf-sweep-tests", "ICodeTestFrame"]
TEST_TIMEOUT = 900
# The ctest cases a mutation run takes: the unit tests run as one program before them.
CTEST_CASES = r"^(e2e|grammar|module|lsp)\."


def load(catalogue):
    entries = json.loads(catalogue.read_text())
    problems = []
    for number, entry in enumerate(entries, 1):
        for key in ("file", "find", "replace", "why"):
            if not isinstance(entry.get(key), str) or (key != "replace" and not entry[key]):
                problems.append(f"entry {number}: '{key}' missing or not a text")
        if problems:
            continue
        if entry["find"] == entry["replace"]:
            problems.append(f"entry {number}: the replacement changes nothing")
        path = ROOT / entry["file"]
        if not path.is_file():
            problems.append(f"entry {number}: no file {entry['file']}")
            continue
        count = path.read_text(errors="surrogateescape").count(entry["find"])
        if count != 1:
            problems.append(f"entry {number}: the text is found {count} times in {entry['file']}")
    return entries, problems


def sync():
    """Copies what git knows of the working tree into the scratch copy, file by file, leaving
    unchanged files untouched so that the builds stay incremental."""
    listed = subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT,
                            capture_output=True, check=True).stdout.split(b"\0")
    names = {os.fsdecode(name) for name in listed if name}
    # A file deleted from the tree goes from the copy too, or a glob would still build it.
    if SOURCE.is_dir():
        for path in SOURCE.rglob("*"):
            if path.is_file() and path.relative_to(SOURCE).as_posix() not in names:
                path.unlink()
    for name in filter(None, listed):
        source = ROOT / os.fsdecode(name)
        if not source.is_file():
            continue
        target = SOURCE / os.fsdecode(name)
        data = source.read_bytes()
        if target.is_file() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)
        shutil.copymode(source, target)


def configure(build, sanitize):
    if (build / "build.ninja").exists():
        return
    options = ["-DCMAKE_BUILD_TYPE=Release", "-DITF_BUILD_BENCH=OFF", "-DITF_WERROR=OFF"]
    if sanitize:
        options.append("-DITF_SANITIZE=ON")
    subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-G", "Ninja", *options],
                   check=True, stdout=subprocess.DEVNULL)


def build(build_dir):
    done = subprocess.run(["cmake", "--build", str(build_dir), "--target", *TARGETS],
                          capture_output=True, text=True)
    return done.returncode == 0, done.stdout + done.stderr


def test_environment(sanitize):
    env = dict(os.environ)
    if sanitize:
        env["ASAN_OPTIONS"] = "detect_leaks=1"
        env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1"
    return env


def run_tests(build_dir, sanitize):
    """Runs the suite, quickest first, up to the first failure; the failing test's name, or
    None when everything passed."""
    env = test_environment(sanitize)
    steps = [
        [str(build_dir / "itf-tests"), "--gtest_fail_fast", "--gtest_brief=1"],
        ["ctest", "--test-dir", str(build_dir), "-j2", "--stop-on-failure", "-R",
         CTEST_CASES],
        [str(build_dir / "itf-sweep-tests"), "--gtest_fail_fast", "--gtest_brief=1"],
    ]
    for step in steps:
        try:
            done = subprocess.run(step, capture_output=True, text=True, env=env,
                                  cwd=build_dir, timeout=TEST_TIMEOUT)
        except subprocess.TimeoutExpired:
            return f"{pathlib.Path(step[0]).name} timed out"
        if done.returncode != 0:
            output = done.stdout + done.stderr
            failed = re.search(r"\[  FAILED  \] ([\w./]+)", output) or \
                re.search(r"\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted)", output)
            if failed:
                return failed.group(1)
            return f"{pathlib.Path(step[0]).name} exit status {done.returncode}"
    return None


def gtest_failures(report):
    """The failed cases of a --gtest_output=json report as Suite.Case names."""
    failed = []
    for suite in json.loads(report.read_text()).get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("failures"):
                failed.append(f"{suite['name']}.{case['name']}")
    return failed


def ctest_failures(report):
    """The failed cases of a ctest --output-junit report."""
    failed = []
    for case in ElementTree.parse(report).getroot().iter("testcase"):
        if case.get("status") == "fail" or case.find("failure") is not None:
            failed.append(case.get("name"))
    return failed


def gtest_names(program, env, build_dir):
    """The cases of a GoogleTest program as {suite: [case, ...]}, in its order."""
    done = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True,
                          env=env, cwd=build_dir, timeout=TEST_TIMEOUT)
    cases, suite = {}, None
    for line in done.stdout.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            head = line.split("#")[0].strip()
            suite = head[:-1] if head.endswith(".") else None
            if suite:
                cases[suite] = []
        elif suite:
            cases[suite].append(line.split("#")[0].strip())
    return cases


def gtest_failures_apart(program, env, build_dir, report):
    """After a crash of the whole program: each suite in a process of its own, and each case of a
    suite that crashes too, so that the crash is laid at the cases that cause it."""
    failed = []

    def run(pattern):
        report.unlink(missing_ok=True)
        try:
            done = subprocess.run([program, "--gtest_brief=1", f"--gtest_filter={pattern}",
                                   f"--gtest_output=json:{report}"], capture_output=True,
                                  text=True, env=env, cwd=build_dir, timeout=TEST_TIMEOUT)
        except subprocess.TimeoutExpired:
            return None
        if not report.is_file():
            return None
        try:
            return gtest_failures(report) or ([] if done.returncode == 0 else None)
        except ValueError:
            return None

    for suite, names in gtest_names(program, env, build_dir).items():
        found = run(f"{suite}.*")
        if found is not None:
            failed.extend(found)
            continue
        for name in names:
            found = run(f"{suite}.{name}")
            failed.extend(found if found is not None else [f"{suite}.{name}"])
    return failed


def run_all_tests(build_dir, sanitize):
    """Runs every step to its end; the sorted names of every test that failed. A step that
    ends without a report of its own (crash, time-out) counts as one failure named after it."""
    env = test_environment(sanitize)
    reports = SCRATCH / "reports"
    reports.mkdir(parents=True, exist_ok=True)
    steps = []
    for program in ("itf-tests", "itf-sweep-tests"):
        report = reports / f"{program}.json"
        steps.append(([str(build_dir / program), "--gtest_brief=1",
                       f"--gtest_output=json:{report}"], report, gtest_failures))
    report = reports / "ctest.xml"
    steps.insert(1, (["ctest", "--test-dir", str(build_dir), "-j2", "-R",
                      CTEST_CASES, "--output-junit", str(report)],
                     report, ctest_failures))
    failed = set()
    for command, report, read in steps:
        name = pathlib.Path(command[0]).name
        report.unlink(missing_ok=True)
        try:
            done = subprocess.run(command, capture_output=True, text=True, env=env,
                                  cwd=build_dir, timeout=TEST_TIMEOUT)
        except subprocess.TimeoutExpired:
            failed.add(f"{name} (timed out)")
            continue
        names = []
        if report.is_file():
            try:
                names = read(report)
            except (ValueError, ElementTree.ParseError):
                names = []
        if done.returncode != 0 and not names and read is gtest_failures:
            names = gtest_failures_apart(command[0], env, build_dir, report)
        failed.update(names)
        if done.returncode != 0 and not names:
            failed.add(f"{name} (exit status {done.returncode})")
    return sorted(failed)


def summarise(matrix, entries, drop):
    """Prints what the kill matrix says about redundancy."""
    killers = {}
    for number, tests in matrix.items():
        for test in tests:
            killers.setdefault(test, set()).add(number)
    sole = {number: tests[0] for number, tests in matrix.items() if len(tests) == 1}
    redundant = sorted(test for test, numbers in killers.items()
                       if not any(sole.get(n) == test for n in numbers))
    order = sorted(matrix, key=int)
    print(f"kill matrix: {len(matrix)} mutations, {len(killers)} tests kill at least one")
    print(f"tests that kill no mutation on their own ({len(redundant)}):")
    for test in redundant:
        print(f"  {test} ({len(killers[test])} killed)")
    print(f"mutations killed by exactly one test ({len(sole)}):")
    for number in sorted(sole, key=int):
        print(f"  [{number}] {sole[number]}")
    survivors = [n for n in order if not matrix[n]]
    if survivors:
        print("survived: " + " ".join(survivors))
    if drop:
        pattern = re.compile(drop)
        lost = [n for n in order if matrix[n] and all(pattern.search(t) for t in matrix[n])]
        print(f"without the tests matching {drop!r}: {len(lost)} mutations no longer killed"
              + (": " + " ".join(lost) if lost else ""))
        for n in lost:
            print(f"  [{n}] {entries[int(n) - 1]['file']}: {entries[int(n) - 1]['why']}"
                  if int(n) <= len(entries) else f"  [{n}]")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--catalogue", default=str(ROOT / "tests/mutation/catalogue.json"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--only", type=int, nargs="*")
    parser.add_argument("--from", dest="start", type=int, default=1)
    parser.add_argument("--matrix", type=pathlib.Path)
    parser.add_argument("--summary", action="store_true")
    parser.add_argument("--drop")
    parser.add_argument("--scratch", type=pathlib.Path)
    args = parser.parse_args()
    if args.scratch:
        global SCRATCH, SOURCE
        SCRATCH = args.scratch.resolve()
        SOURCE = SCRATCH / "src"
    if (args.summary or args.drop) and not args.matrix:
        parser.error("--summary and --drop need --matrix")

    entries, problems = load(pathlib.Path(args.catalogue))
    for problem in problems:
        print(problem)
    if problems:
        return 2
    if args.check:
        print(f"{len(entries)} mutations, each applies once")
        return 0
    matrix = {}
    if args.matrix and args.matrix.is_file():
        matrix = json.loads(args.matrix.read_text())
    if args.summary:
        summarise(matrix, entries, args.drop)
        return 0

    chosen = [n for n in range(1, len(entries) + 1)
              if (not args.only or n in args.only) and n >= args.start]
    sanitized = any(entries[n - 1].get("sanitize") for n in chosen)
    sync()
    builds = {False: SCRATCH / "build"}
    if sanitized:
        builds[True] = SCRATCH / "build-asan"
    for sanitize, build_dir in builds.items():
        configure(build_dir, sanitize)
        ok, log = build(build_dir)
        if not ok:
            print(log[-3000:])
            print("the unchanged sources do not build")
            return 2
        failing = run_tests(build_dir, sanitize)
        if failing:
            print(f"the unchanged sources fail a test ({failing}): fix that first")
            return 2

    killed = built = 0
    survivors = []
    width = len(str(len(entries)))
    for n in chosen:
        entry = entries[n - 1]
        started = time.monotonic()
        path = SOURCE / entry["file"]
        original = path.read_bytes()
        text = original.decode(errors="surrogateescape")
        path.write_bytes(text.replace(entry["find"], entry["replace"], 1)
                         .encode(errors="surrogateescape"))
        try:
            verdict, by = "did not build", ""
            dirs = [builds[False]] + ([builds[True]] if entry.get("sanitize") else [])
            if all(build(d)[0] for d in dirs):
                built += 1
                failing = None
                if args.matrix:
                    failed = set()
                    for d in dirs:
                        failed.update(run_all_tests(d, d == builds.get(True)))
                    matrix[str(n)] = sorted(failed)
                    ordered = dict(sorted(matrix.items(), key=lambda item: int(item[0])))
                    args.matrix.write_text(json.dumps(ordered, indent=1) + "\n")
                    failing = f"{len(failed)} tests" if failed else None
                else:
                    for d in dirs:
                        failing = run_tests(d, d == builds.get(True))
                        if failing:
                            break
                if failing:
                    killed += 1
                    verdict, by = "killed", f" (by {failing})"
                else:
                    verdict = "survived"
                    survivors.append(n)
        finally:
            path.write_bytes(original)
        seconds = time.monotonic() - started
        print(f"[{n:>{width}}] {verdict:<13} {entry['file']}: {entry['why']}{by} "
              f"[{seconds:.0f} s]", flush=True)
    # The scratch copy goes back to the unchanged sources for the next run.
    for d in builds.values():
        build(d)
    percent = 100.0 * killed / built if built else 0.0
    print(f"mutation score: {killed} killed of {built} that built ({percent:.0f}%)")
    if survivors:
        print("survived: " + " ".join(str(n) for n in survivors))
    if args.matrix:
        summarise(matrix, entries, args.drop)
    return 0


if __name__ == "__main__":
    sys.exit(main())
