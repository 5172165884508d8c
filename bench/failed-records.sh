#!/usr/bin/env bash
# Measures what failed records cost: the reference kinds of a three-company installation exported
# into one file a kind (JSON), once with every record exported and once under a file size limit that
# makes most of them fail (`ulimit -f`, as a full disk would), each with --jobs 1 and --jobs 2: time
# and peak memory. Prints the Markdown table "Runs with failed records", each row marked against the
# goal. See bench/README.md.
#   bench/failed-records.sh [SCALE...]      (default 100; one set of rows per scale)
# Environment: BENCH_FILE_LIMIT (the limit in KB, default 3000), BENCH_RUNS (best of, default 3),
# BENCH_CACHE (as for bench/all.sh).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source bench/common.sh

scales=("${@:-100}")
for s in "${scales[@]}"; do
  [[ $s =~ ^[1-9][0-9]{0,5}$ ]] || { echo "usage: bench/failed-records.sh [SCALE...]" >&2; exit 2; }
done
file_limit=${BENCH_FILE_LIMIT:-3000}
runs=${BENCH_RUNS:-3}
# The goal: a run whose records fail takes at most this many times the run that exports them all
# with as many jobs, and its peak memory is at most this many MB above that run's.
max_time_ratio=1.25 max_extra_memory_mb=16

need_build ledgerbeam-cli ledgerbeam-demo

work=$(mktemp -d /tmp/ledgerbeam-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

kinds='"CostCentres":true,"Departments":true,"GLAccounts":true,"Locations":true,"VATRates":true,"Currencies":true'
kinds="$kinds"',"Employees":true,"AnalysisCodes":true,"StockItemBalances":true'

# One export of $work/settings.json with the given --jobs, under the file size limit when one is
# given: sets $once ("seconds KB"), $exported and $failed (the CLI's counts).
export_under_limit() {
  local jobs=$1 limit=${2:-unlimited}
  rm -rf "$work/out"
  mkdir -p "$work/out"
  # The CLI ends with status 1 when records failed: the counts tell what happened.
  once=$(ulimit -f "$limit" && time_once build/bin/ledgerbeam-cli export --yes --jobs "$jobs" \
    --settings "$work/settings.json" --folder "$work/out") || true
  exported="" failed=""
  read -r exported failed < <(sed -n 's/^Records exported: \([0-9]*\), failed: \([0-9]*\).*/\1 \2/p' "$work/last.out") || true
  rm -rf "$work/out"
  [ -n "$exported" ] || { echo "bench/failed-records.sh: the export failed: $(tail -1 "$work/last.err")" >&2; exit 1; }
}

# Best of BENCH_RUNS exports: sets $best ("seconds KB"), $exported and $failed.
best_export() {
  local i
  best=""
  for ((i = 0; i < runs; i++)); do
    export_under_limit "$@"
    keep_faster best "$once"
  done
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
for scale in "${scales[@]}"; do
  use_demo "companies-3-scale-$scale" --companies 3 --scale "$scale"
  companies=$(company_ids)
  write_settings "$work/settings.json" JSON "$kinds" "$companies"
  for jobs in 1 2; do
    echo "  scale $scale, --jobs $jobs: every record exported ..." >&2
    best_export "$jobs"
    read -r whole_s whole_kb <<< "$best"
    whole_exported=$exported
    echo "  scale $scale, --jobs $jobs: under ulimit -f $file_limit ..." >&2
    best_export "$jobs" "$file_limit"
    read -r limited_s limited_kb <<< "$best"
    time_ratio=$(ratio "$limited_s" "$whole_s")
    extra_mb=$(awk -v a="$limited_kb" -v b="$whole_kb" 'BEGIN { printf "%.1f", (a - b) / 1024 }')
    over=""
    within "$time_ratio" "$max_time_ratio" || over="$over, time"
    within "$extra_mb" "$max_extra_memory_mb" || over="$over, memory"
    [ "$failed" -gt 0 ] || over="$over, no record failed"
    mark=ok
    [ -z "$over" ] || mark="OVER (${over#, })"
    echo "| 3 companies, scale $scale | $jobs | $whole_exported | ${whole_s} s | $(megabytes "$whole_kb") MB | $exported | $failed | ${limited_s} s | $time_ratio (≤ $max_time_ratio) | $(megabytes "$limited_kb") MB | $extra_mb MB (≤ $max_extra_memory_mb) | $mark |" >> "$work/rows"
  done
done

echo "Runs with failed records: the reference kinds of every company, JSON, one file a kind, best of $runs runs, load average at the start: $load."
echo
echo "| installation | --jobs | records exported (no limit) | time | peak memory | records exported (ulimit -f $file_limit) | records failed | time | time / no limit | peak memory | memory over no limit | goal |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
cat "$work/rows"
