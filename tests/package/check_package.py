#!/usr/bin/env python3
"""The installed package as a user meets it.

Installs the build into a temporary prefix (with a space in its path), checks the tree and that
itf-run finds its libraries there by itself, then configures a small project of its own against
it with find_package(ItfTestFrame): itf_add_suites() over a passing and a failing suite, ctest
with a JUnit report, and a host program compiled against the installed headers and module.

With --scale N, instead: N generated suites under one folder, every one a test of its own in one
ctest -j2 run, the JUnit report naming each, and exactly the suites given a wrong expectation
failed.
"""

import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PASSING_SUITE = """sint16 counter;
sint16 limit(sint16 value, sint16 high)
{
    if (value > high) {
        return high;
    }
    return value + 1;
}
"""


def run(command, expect=0, **kwargs):
    """Runs command; returns its output. expect is the exit status wanted, None for any."""
    done = subprocess.run([str(part) for part in command], capture_output=True, text=True,
                          **kwargs)
    if expect is not None and done.returncode != expect:
        sys.exit(f"FAILED: {' '.join(map(str, command))}\nexit {done.returncode}, "
                 f"expected {expect}\n{done.stdout}{done.stderr}")
    return done


def fail(text):
    sys.exit(f"FAILED: {text}")


def cache_value(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    fail(f"{name} not in {build}/CMakeCache.txt")


def generator():
    return ["-G", "Ninja"] if shutil.which("ninja") else []


def clean_env():
    """The environment without a library path, so only the run path can find the libraries."""
    env = dict(os.environ)
    env.pop("LD_LIBRARY_PATH", None)
    return env


def install(build, prefix):
    run(["cmake", "--install", build, "--prefix", prefix])
    libdir = prefix / cache_value(build, "CMAKE_INSTALL_LIBDIR")
    expected = [
        prefix / "bin/itf-run",
        prefix / "bin/itf-lsp",
        libdir / "libICodeTestFrame.so",
        libdir / "libItfHost.so",
        prefix / "include/ICodeTestFrame/KsCItfExport.h",
        prefix / "include/ICodeTestFrame/ItfControl/KsCItfControlIF.h",
        prefix / "include/ICodeTestFrame/ItfICodeFactory/KsCVSQSOFactoryInterface.h",
        prefix / "include/ICodeTestFrame/ItfHostInterface/KS_CodeModel.h",
        libdir / "cmake/ItfTestFrame/ItfTestFrameConfig.cmake",
        libdir / "cmake/ItfTestFrame/ItfTestFrameConfigVersion.cmake",
        libdir / "cmake/ItfTestFrame/ItfAddSuites.cmake",
        prefix / "share/doc/itf-test-frame/README.md",
        prefix / "share/doc/itf-test-frame/check-mode.md",
    ]
    missing = [str(path.relative_to(prefix)) for path in expected if not path.is_file()]
    if missing:
        fail(f"not installed: {', '.join(missing)}")
    # The build tree still exists, so a run path into it would work as well: the libraries must
    # resolve to the installed ones.
    for program in ("itf-run", "itf-lsp"):
        installed = prefix / "bin" / program
        linked = run(["ldd", installed], env=clean_env()).stdout
        found = {}
        for line in linked.splitlines():
            name, _, rest = line.strip().partition(" => ")
            if rest:
                found[name] = pathlib.Path(rest.rsplit(" (", 1)[0]).resolve()
        for library in ("libICodeTestFrame.so", "libItfHost.so"):
            if found.get(library) != (libdir / library).resolve():
                fail(f"installed {program} takes {library} from {found.get(library)}:\n{linked}")
        version = run([installed, "--version"], env=clean_env()).stdout
        if cache_value(build, "CMAKE_PROJECT_VERSION") not in version:
            fail(f"{program} --version says {version!r}")
    itf_run = prefix / "bin/itf-run"
    return itf_run


def write_suite(folder, text):
    folder.mkdir(parents=True)
    (folder / "a.itf").write_text(text)


def configure(project, prefix, expect=0, options=()):
    return run(["cmake", "-S", project, "-B", project / "build", *generator(),
                f"-DCMAKE_PREFIX_PATH={prefix}", *options], expect=expect)


def junit_results(report):
    """{test name: (passed, output)} of a ctest JUnit report."""
    results = {}
    for case in ET.parse(report).getroot().iter("testcase"):
        name = case.get("name")
        if name in results:
            fail(f"{report} names {name} twice")
        passed = case.get("status") == "run" and case.find("failure") is None
        results[name] = (passed, case.findtext("system-out") or "")
    return results


def check_user_project(work, prefix, itf_run, sanitize):
    project = work / "user project"
    suites = project / "suites"
    passing = suites / "passing suite"
    failing = suites / "group/failing"
    write_suite(passing, PASSING_SUITE)
    write_suite(failing, "sint16 total;\n")
    # A folder without test files or expectations is no suite.
    (suites / "notes").mkdir()
    (suites / "notes/README.txt").write_text("not a suite\n")
    run([itf_run, "--check", "--update", passing, failing], env=clean_env())
    messages = failing / "expected/messages.txt"
    if messages.read_text().splitlines()[-1] != "result: true":
        fail(f"{messages} does not end in result: true:\n{messages.read_text()}")
    messages.write_text(messages.read_text().replace("result: true", "result: false"))

    # Every installed header compiles on its own terms, and the host's entry links.
    include = prefix / "include/ICodeTestFrame"
    headers = sorted(path.relative_to(include).as_posix() for path in include.rglob("*.h"))
    (project / "host.cpp").write_text(
        "".join(f'#include "{header}"\n' for header in headers) +
        "int main() { return &KsCIvToCvTestFactory::getICodeTest != nullptr ? 0 : 1; }\n")
    (project / "CMakeLists.txt").write_text("""cmake_minimum_required(VERSION 3.25)
project(user LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(ItfTestFrame 0.1 REQUIRED)
enable_testing()
itf_add_suites(suites LABELS user smoke)
add_executable(host host.cpp)
target_link_libraries(host PRIVATE ItfTestFrame::ICodeTestFrame)
""")
    options = ["-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined"] if sanitize else []
    configure(project, prefix, options=options)
    build = project / "build"
    run(["cmake", "--build", build])
    run([build / "host"], env=clean_env())

    shown = json.loads(run(["ctest", "--test-dir", build, "--show-only=json-v1"]).stdout)
    commands = {test["name"]: test["command"] for test in shown["tests"]}
    wanted = {"suites.passing suite": [str(itf_run), "--check", str(passing)],
              "suites.group.failing": [str(itf_run), "--check", str(failing)]}
    if commands != wanted:
        fail(f"ctest holds {json.dumps(commands, indent=1)}\n"
             f"expected {json.dumps(wanted, indent=1)}")
    for test in shown["tests"]:
        labels = next((p["value"] for p in test["properties"] if p["name"] == "LABELS"), None)
        if labels != ["smoke", "user"]:
            fail(f"{test['name']} has labels {labels}")

    run(["ctest", "--test-dir", build, "--output-junit", "report.xml"], expect=8,
        env=clean_env())
    results = junit_results(build / "report.xml")
    if set(results) != set(wanted):
        fail(f"the JUnit report names {sorted(results)}")
    if not results["suites.passing suite"][0]:
        fail(f"the passing suite failed:\n{results['suites.passing suite'][1]}")
    passed, output = results["suites.group.failing"]
    if passed or "-result: false" not in output or "+result: true" not in output:
        fail(f"the failing suite did not fail on its expectation:\n{output}")


def check_misuse(work, prefix):
    # Discovery that finds nothing is a failing test, not a quietly smaller test list.
    project = work / "empty"
    (project / "nothing here").mkdir(parents=True)
    (project / "CMakeLists.txt").write_text("""cmake_minimum_required(VERSION 3.25)
project(empty LANGUAGES NONE)
find_package(ItfTestFrame REQUIRED)
enable_testing()
itf_add_suites("nothing here" NAME_PREFIX empty)
""")
    configure(project, prefix)
    done = run(["ctest", "--test-dir", project / "build", "--output-on-failure"], expect=8)
    if "empty.DISCOVERY_FAILED" not in done.stdout or "nothing here" not in done.stdout:
        fail(f"an empty folder gave:\n{done.stdout}")

    # Two calls with one prefix would name their tests alike.
    project = work / "clash"
    for folder in ("a/suites", "b/suites"):
        write_suite(project / folder / "s", "sint16 x;\n")
    (project / "CMakeLists.txt").write_text("""cmake_minimum_required(VERSION 3.25)
project(clash LANGUAGES NONE)
find_package(ItfTestFrame REQUIRED)
enable_testing()
itf_add_suites(a/suites)
itf_add_suites(b/suites)
""")
    done = configure(project, prefix, expect=1)
    if "name prefix 'suites' is used twice" not in done.stderr:
        fail(f"a repeated prefix gave:\n{done.stderr}")


def check_scale(work, prefix, itf_run, count):
    project = work / "scale"
    root = project / "suites"
    suites = []
    for number in range(count):
        folder = root / f"g{number // 100:02d}" / f"s{number:04d}"
        write_suite(folder, f"sint16 v{number};\n"
                            f"sint16 f{number}(sint16 a) {{ return a + {number}; }}\n")
        suites.append(folder)
    run([itf_run, "--check", "--update", *suites], env=clean_env())
    # Every 397th suite expects another suite's listing: only those may fail.
    wrong = set(range(5, count, 397))
    for number in wrong:
        other = suites[(number + 1) % count]
        shutil.copy(other / "expected/icode.txt", suites[number] / "expected/icode.txt")
    (project / "CMakeLists.txt").write_text("""cmake_minimum_required(VERSION 3.25)
project(scale LANGUAGES NONE)
find_package(ItfTestFrame REQUIRED)
enable_testing()
itf_add_suites(suites NAME_PREFIX scale)
""")
    configure(project, prefix)
    build = project / "build"
    run(["ctest", "--test-dir", build, "-j2", "--output-junit", "report.xml"], expect=8,
        env=clean_env())
    results = junit_results(build / "report.xml")
    names = [f"scale.g{number // 100:02d}.s{number:04d}" for number in range(count)]
    if set(results) != set(names):
        missing = sorted(set(names) - set(results))[:5]
        extra = sorted(set(results) - set(names))[:5]
        fail(f"{len(results)} tests in the report for {count} suites; "
             f"missing {missing}, unexpected {extra}")
    failed = {number for number, name in enumerate(names) if not results[name][0]}
    if failed != wrong:
        fail(f"failed suites {sorted(failed)}, expected {sorted(wrong)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--sanitize", action="store_true",
                        help="the build is instrumented: so is the host program built here")
    parser.add_argument("--scale", type=int, help="only the test of this many suites")
    parser.add_argument("--keep", action="store_true", help="leave the temporary folder")
    args = parser.parse_args()

    work = pathlib.Path(tempfile.mkdtemp(prefix="itf-package-"))
    try:
        prefix = work / "install prefix"
        itf_run = install(args.build.resolve(), prefix)
        if args.scale:
            check_scale(work, prefix, itf_run, args.scale)
        else:
            check_user_project(work, prefix, itf_run, args.sanitize)
            check_misuse(work, prefix)
    finally:
        if args.keep:
            print(f"kept {work}")
        else:
            shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
