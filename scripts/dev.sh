#!/usr/bin/env bash
# Set-up, build and the everyday runs of the project:
#   scripts/dev.sh run    install what is missing, build, run itf-run over examples/
#   scripts/dev.sh test   install what is missing, build, run the tests (plain and sanitized),
#                         then fuzz every harness for ITF_FUZZ_SECONDS (default 60; 0 skips it)
#   scripts/dev.sh fuzz [SECONDS]   install what is missing, build the libFuzzer harnesses into
#                                   build-fuzz/ and run each for SECONDS (default 60)
#   scripts/dev.sh mutate [ARGS] install what is missing, then apply each mutation of
#                                 tests/mutation/catalogue.json to a scratch copy in
#                                 build-mutate/, rebuild and run the tests (scripts/mutate.py ARGS)
#   scripts/dev.sh test-ratio    non-blank lines of tests and of code from the tracked files, per
#                                 group, and their ratio (scripts/test_ratio.py)
#   scripts/dev.sh bench [ARGS]   install what is missing, build, measure itf-run beside gcc and
#                                 tcc on two suites, its growth at 16 times the input, the
#                                 large host configuration's cost and the teardown's share
#                                 (bench/side_by_side.py ARGS; --quick for a smoke test), then
#                                 itf-lsp's latency and memory over 1 000 edits
#                                 (bench/lsp_latency.py)
#   scripts/dev.sh vsix   install what is missing, pack the VS Code extension of editors/vscode
#                         into build/editors/ (docs/editors.md)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(g++ cmake ninja-build bison re2c libcli11-dev nlohmann-json3-dev libsimdjson-dev
          libgtest-dev libgmock-dev libbenchmark-dev binutils python3
          gcc tcc hyperfine valgrind time clang libclang-rt-14-dev locales
          chromium neovim)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    # Node.js and npm by command: a Node.js of another origin brings its own npm, which Debian's
    # npm package would conflict with.
    command -v node >/dev/null || missing+=(nodejs)
    command -v npm >/dev/null || missing+=(npm)
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

build() { # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir"
}

# Runs every harness for $1 seconds over a working corpus kept in build-fuzz/fuzz/corpus/, seeded
# from the seed corpus and the regression inputs; prints executions, exec/s and coverage per
# harness. Returns non-zero when a harness found a crash, leak, timeout or memory blow-up; its
# reproducer lies in build-fuzz/fuzz/artifacts/<harness>/ and its log beside the corpus.
fuzz() {
    local seconds=$1 failed=0
    build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DITF_FUZZ=ON -DITF_BUILD_TESTS=OFF \
        -DITF_BUILD_BENCH=OFF
    # Every seed and every regression input once before fuzzing.
    ctest --test-dir build-fuzz --output-on-failure -j2 || failed=1
    local dir=build-fuzz/fuzz
    for harness in itf-fuzz-run itf-fuzz-check itf-fuzz-suite itf-fuzz-config itf-fuzz-json \
        itf-fuzz-lsp; do
        local dict=tests/fuzz/itf.dict
        case "$harness" in
        itf-fuzz-config | itf-fuzz-json) dict=tests/fuzz/config.dict ;;
        itf-fuzz-lsp) dict=tests/fuzz/lsp.dict ;;
        esac
        local log=$dir/$harness.log
        mkdir -p "$dir/corpus/$harness" "$dir/artifacts/$harness"
        # Entropic scheduling is off: with the tens of thousands of features of a whole run
        # its bookkeeping took most of the time.
        local status=0
        UBSAN_OPTIONS=print_stacktrace=1 "./build-fuzz/$harness" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -entropic=0 -dict="$dict" -print_final_stats=1 \
            -artifact_prefix="$dir/artifacts/$harness/" \
            "$dir/corpus/$harness" "$dir/seeds/$harness" "$dir/regressions/$harness" \
            >"$log" 2>&1 || status=$?
        local runs rate coverage
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
        printf '%-16s %s executions, %s exec/s, %s\n' "$harness" "${runs:-?}" "${rate:-?}" \
            "${coverage:-no coverage reported}"
        if [ "$status" -ne 0 ]; then
            failed=1
            grep -E '^==[0-9]+== ?ERROR|^SUMMARY|^itf-fuzz:|runtime error' "$log" | head -5 || true
            local unit
            unit=$(sed -n 's/.*Test unit written to //p' "$log")
            echo "$harness FAILED (status $status): reproducer ${unit:-not written}, log $log"
        fi
    done
    return $failed
}

case "${1:-}" in
run)
    install_missing
    build build
    ./build/itf-run examples
    ;;
test)
    install_missing
    build build
    ctest --test-dir build --output-on-failure -j2
    build build-asan -DITF_SANITIZE=ON -DITF_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure -j2
    if [ "${ITF_FUZZ_SECONDS:-60}" != 0 ]; then
        fuzz "${ITF_FUZZ_SECONDS:-60}"
    fi
    ;;
fuzz)
    install_missing
    fuzz "${2:-60}"
    ;;
mutate)
    install_missing
    shift
    python3 scripts/mutate.py "$@"
    ;;
test-ratio)
    shift
    python3 scripts/test_ratio.py "$@"
    ;;
bench)
    install_missing
    build build
    shift
    python3 bench/side_by_side.py --build build "$@"
    python3 bench/lsp_latency.py --build build
    ;;
vsix)
    install_missing
    tests/editors/npm_ready.sh editors/vscode
    name=$(node -p "const p = require('./editors/vscode/package.json'); p.name + '-' + p.version")
    mkdir -p build/editors
    (cd editors/vscode && node node_modules/@vscode/vsce/vsce package --allow-missing-repository \
        --skip-license --out "../../build/editors/$name.vsix" </dev/null)
    ;;
*)
    echo "usage: scripts/dev.sh run|test|fuzz|mutate|test-ratio|bench|vsix [ARGS]" >&2
    exit 2
    ;;
esac
