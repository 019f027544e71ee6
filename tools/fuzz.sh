#!/usr/bin/env bash
# Fuzzes the engine's input readers and the file viewer's line core with libFuzzer (clang). See
# docs/fuzzing.md.
#
#   tools/fuzz.sh TARGET [SECONDS]   fuzz one target (default 300 seconds)
#   tools/fuzz.sh all [SECONDS]      fuzz every target, FUZZ_JOBS (default 2) at a time
#   tools/fuzz.sh merge TARGET|all   fold the last run's corpus into fuzz/corpus/TARGET, minimised
#   tools/fuzz.sh list               the targets
#
# Each run works on a scratch copy of the committed corpus (build-fuzz/run/TARGET), so the
# committed one changes only through "merge". The file viewer's targets (fuzz/skim32/) are
# listed, fuzzed and merged like the engine's. Crashes, hangs and sanitizer reports are written
# to build-fuzz/artifacts/TARGET/ and the run's log to build-fuzz/logs/TARGET.log.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-2}

usage() {
    sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}

targets() {
    local f
    for f in "$root"/fuzz/fuzz_*.cpp "$root"/fuzz/skim32/fuzz_*.cpp; do
        basename "$f" .cpp
    done
}

# Where a target lives: the engine's in fuzz/, the file viewer's in fuzz/skim32/ (source, corpus
# and, in the build tree, program alike).
subdir() {
    if [[ -f $root/fuzz/skim32/$1.cpp ]]; then
        echo skim32/
    fi
}
corpus_of() { echo "$root/fuzz/$(subdir "$1")corpus/$1"; }
program_of() { echo "$build/fuzz/$(subdir "$1")$1"; }

# The longest input each target is given: music logs and DCS logs of a realistic day fit in
# 64 KB; a settings file of sixteen stations in 8 KB.
max_len() {
    case $1 in
        fuzz_settings) echo 8192 ;;
        *) echo 65536 ;;
    esac
}

configure() {
    if ! command -v clang++ >/dev/null ||
        ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
        "$root/tools/install_deps.sh" clang libclang-rt-14-dev
    fi
    if [[ ! -f $build/CMakeCache.txt ]]; then
        CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTX_FUZZ=ON -DTX_BENCH=OFF
    fi
}

build_targets() {
    cmake --build "$build" -j"$(nproc)" --target "$@"
}

# fuzz TARGET SECONDS: one libFuzzer run on a scratch copy of the corpus; prints a summary line.
# The libFuzzer dictionary of a target, if it has one.
dict_args() {
    case $1 in
        fuzz_reader_* | fuzz_traffic_merge) echo "-dict=$root/fuzz/dict/music_logs.dict" ;;
        fuzz_settings) echo "-dict=$root/fuzz/dict/settings.dict" ;;
    esac
}

fuzz() {
    local target=$1 seconds=$2
    local run=$build/run/$target artifacts=$build/artifacts/$target log=$build/logs/$target.log
    rm -rf "$run"
    mkdir -p "$run" "$artifacts" "$build/logs"
    if [[ -d $(corpus_of "$target") ]]; then
        cp -r "$(corpus_of "$target")/." "$run/"
    fi
    local status=0
    "$(program_of "$target")" "$run" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -max_len="$(max_len "$target")" -print_final_stats=1 $(dict_args "$target") \
        -artifact_prefix="$artifacts/" >"$log" 2>&1 || status=$?
    local execs rate
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-28s executions %-10s exec/s %-7s corpus %-5s exit %s\n' "$target" "${execs:-?}" \
        "${rate:-?}" "$(find "$run" -type f | wc -l)" "$status"
    local found
    found=$(find "$artifacts" -type f -newer "$log.start" 2>/dev/null || true)
    if [[ -n $found ]]; then
        echo "$found" | sed 's/^/    finding: /'
        grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*check failed)" "$log" | head -5 |
            sed 's/^/    /'
    fi
    return "$status"
}

fuzz_one() {
    mkdir -p "$build/logs"
    touch "$build/logs/$1.log.start"
    fuzz "$@"
}

# merge TARGET: committed corpus + last run's corpus -> a small corpus with the same edges, which
# replaces the committed one. Edges only (-use_counters=0), and the largest inputs of a first
# pass go in first, so that the many small inputs are kept only for edges the large ones miss.
# Inputs with a name of their own (edge-*: hand-made edge cases, regress-*: each once found a
# fault) are always kept; the fuzzer names the others by their SHA-1.
merge() {
    local target=$1
    local work=$build/merged/$target committed
    committed=$(corpus_of "$target")
    local cover=$work/cover fresh=$work/fresh
    rm -rf "$work"
    mkdir -p "$cover" "$fresh" "$committed" "$build/run/$target"
    local flags=(-merge=1 -use_counters=0 -max_len="$(max_len "$target")" -rss_limit_mb=2048)
    "$(program_of "$target")" "${flags[@]}" "$cover" "$committed" "$build/run/$target" \
        >"$build/logs/$target.merge.log" 2>&1
    find "$committed" -maxdepth 1 -type f ! -regex '.*/[0-9a-f]\{40\}' -exec cp {} "$fresh/" \;
    local f
    while IFS= read -r f; do
        cp "$cover/$f" "$fresh/"
    done < <(ls -S "$cover" | head -10)
    "$(program_of "$target")" "${flags[@]}" "$fresh" "$cover" >>"$build/logs/$target.merge.log" 2>&1
    rm -rf "$committed"
    mv "$fresh" "$committed"
    echo "$target: $(find "$committed" -type f | wc -l) inputs," \
        "$(du -sk "$committed" | cut -f1) KB"
}

[[ $# -ge 1 ]] || usage
command=$1
case $command in
    list)
        targets
        ;;
    merge)
        [[ $# -eq 2 ]] || usage
        configure
        if [[ $2 == all ]]; then
            mapfile -t names < <(targets)
        else
            names=("$2")
        fi
        build_targets "${names[@]}"
        for t in "${names[@]}"; do
            merge "$t"
        done
        ;;
    all)
        seconds=${2:-300}
        configure
        mapfile -t names < <(targets)
        build_targets "${names[@]}"
        failed=0
        for ((i = 0; i < ${#names[@]}; i += jobs)); do
            pids=()
            for t in "${names[@]:i:jobs}"; do
                fuzz_one "$t" "$seconds" &
                pids+=($!)
            done
            for pid in "${pids[@]}"; do
                wait "$pid" || failed=1
            done
        done
        exit "$failed"
        ;;
    -h | --help) usage ;;
    *)
        [[ -f $root/fuzz/$(subdir "$command")$command.cpp ]] || {
            echo "unknown target: $command (tools/fuzz.sh list)" >&2
            exit 2
        }
        configure
        build_targets "$command"
        fuzz_one "$command" "${2:-300}"
        ;;
esac
