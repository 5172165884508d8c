#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang and libFuzzer (into ./build-fuzz) and runs each
# for SECONDS (default 60), starting from its seed corpus in tests/fuzz/<name>/ and the corpus of
# earlier runs in build-fuzz/corpus/<name>/. Prints the executions and findings per target; exits
# non-zero when any target found something (the inputs are in build-fuzz/findings/).
#   FUZZ_TARGETS="csv settings"  runs only those targets
#   FUZZ_JOBS=N                  runs N fuzzing processes per target (default 1)
#   FUZZ_RUNS=N                  ends a process after N executions, if SECONDS have not passed first
#   FUZZ_MAX_LEN=N               the longest input (default 4096 bytes; 1024 for json_writer, whose
#                                values reach the same code with 1 KB and run twice as fast)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${FUZZ_JOBS:-1}"
runs="${FUZZ_RUNS:-}"
targets=(${FUZZ_TARGETS:-settings json_writer csv link_name connection records})

bash scripts/install-deps.sh --fuzz

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLEDGERBEAM_BUILD_FUZZERS=ON -DLEDGERBEAM_BUILD_TESTS=OFF -DLEDGERBEAM_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

mkdir -p "$build/findings" "$build/logs"
status=0
printf '%-12s %14s %9s  %s\n' target executions findings result
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  log="$build/logs/$name.log"
  max_len=4096
  [ "$name" = json_writer ] && max_len=1024
  max_len="${FUZZ_MAX_LEN:-$max_len}"
  options=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 -max_len="$max_len"
           -artifact_prefix="$build/findings/$name-")
  [ -n "$runs" ] && options+=(-runs="$runs")
  [ -f "tests/fuzz/$name.dict" ] && options+=(-dict="tests/fuzz/$name.dict")
  rm -f "$build"/logs/"$name".job*.log fuzz-*.log
  set +e
  if [ "$jobs" -gt 1 ]; then
    # Parallel processes share the corpus folder; each writes its own log, which the first process
    # copies into its output when the job ends.
    "$build/fuzz/fuzz_$name" "${options[@]}" -jobs="$jobs" -workers="$jobs" "$corpus" "tests/fuzz/$name" >"$log" 2>&1
    rc=$?
    rm -f fuzz-*.log
  else
    "$build/fuzz/fuzz_$name" "${options[@]}" "$corpus" "tests/fuzz/$name" >"$log" 2>&1
    rc=$?
  fi
  set -e
  executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s += $2} END {print s + 0}')
  findings=$(ls "$build/findings" | grep -c "^$name-" || true)
  if [ "$rc" -ne 0 ] || [ "$findings" -ne 0 ]; then
    result="FINDING (see $log)"
    status=1
  else
    result=clean
  fi
  printf '%-12s %14s %9s  %s\n' "$name" "$executions" "$findings" "$result"
done
exit "$status"
