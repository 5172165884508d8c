#!/usr/bin/env bash
# Measures the export of every kind with every option run with several jobs: `--jobs 2` against
# `--jobs 1` and against `sqlite3` dumping every stored table, on a three-company installation and on
# one company, and how the time per stored row grows with the company. Prints the Markdown table
# "Runs with several jobs", each row marked against the goal; bench/all.sh prints it as its third
# table. See bench/README.md.
#   bench/parallel.sh [SCALE]      (the one-company rows' scale, default 400)
# Environment: BENCH_PARALLEL_SCALE (the three-company installation's scale, default 150),
# BENCH_GROWTH_SCALES (default "100 400 1600"), BENCH_GROWTH=0 (no growth rows), BENCH_RUNS (best of,
# default 3), BENCH_CACHE and BENCH_MAX_RECORDS (as for bench/all.sh).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source bench/common.sh

usage() {
  echo "usage: bench/parallel.sh [SCALE]   (scales are whole numbers from 1; BENCH_GROWTH_SCALES holds two or more)" >&2
  exit 2
}
is_scale() { [[ $1 =~ ^[1-9][0-9]{0,5}$ ]]; }
scale=${1:-400}
parallel_scale=${BENCH_PARALLEL_SCALE:-150}
if ! is_scale "$scale" || ! is_scale "$parallel_scale"; then usage; fi
# The growth scales, smallest first.
growth_scales=""
if [ "${BENCH_GROWTH:-1}" != 0 ]; then
  read -ra given <<< "${BENCH_GROWTH_SCALES:-100 400 1600}"
  for s in "${given[@]}"; do is_scale "$s" || usage; done
  growth_scales=$(printf '%s\n' "${given[@]}" | sort -nu | paste -sd' ' -)
  [ "$(wc -w <<< "$growth_scales")" -ge 2 ] || usage
fi
runs=${BENCH_RUNS:-3}
# The goal: with two jobs at most this share of the time of one job (on the three companies, on one
# company) and of the sqlite3 dump's (on the three companies); each worker below this memory; the
# time per stored row at the largest growth scale at most this many times that at the smallest.
max_jobs_installation=0.60 max_jobs_company=0.70 max_vs_sqlite=0.50 worker_memory_mb=64 max_growth=1.25

need_build ledgerbeam-cli ledgerbeam-demo

work=$(mktemp -d /tmp/ledgerbeam-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The database of each company of the installation use_demo named last (set in $companies).
company_dbs() {
  local id
  for id in $companies; do echo "$installation/Companies/$id/company.db"; done
}

# The rows of every stored table of every company.
installation_rows() {
  local d sum=0
  for d in $(company_dbs); do sum=$((sum + $(stored_rows "$d" "$(every_table "$d")"))); done
  echo "$sum"
}

# A command for `sh -c` that dumps every stored table of every company with `sqlite3 -json` (or
# `-csv`), one database after another, into one file.
dump_command() {
  local lower=$1 d command=": > '$work/dump'"
  for d in $(company_dbs); do
    command="$command && sqlite3 -$lower '$d' '$(dump_statements "$(every_table "$d")")' >> '$work/dump'"
  done
  echo "$command"
}

# Microseconds per stored row.
per_row() { awk -v s="$1" -v r="$2" 'BEGIN { if (s != "n/a" && r > 0) printf "%.2f", s * 1e6 / r; else printf "n/a" }'; }

# The export of $work/settings.json with --jobs 2 and with --jobs 1 in turn, BENCH_RUNS times each
# (which goes first alternating, so that a steady drift of the machine's speed favours neither):
# $export_s, $export_kb and $exported as settle_export sets them from the fastest run with two jobs,
# $jobs1_s and $jobs1_kb from the fastest with one.
run_jobs_2_and_1() {
  local best2="" best1="" i
  failure=""
  for ((i = 0; i < runs; i++)); do
    if ((i % 2)); then
      export_settings "$work/settings.json" --jobs 1
      keep_faster best1 "$once"
      export_settings "$work/settings.json" --jobs 2
      keep_faster best2 "$once"
    else
      export_settings "$work/settings.json" --jobs 2
      keep_faster best2 "$once"
      export_settings "$work/settings.json" --jobs 1
      keep_faster best1 "$once"
    fi
  done
  read -r jobs1_s jobs1_kb <<< "${best1:-n/a 0}"
  settle_export "$best2"
}

# The export of $work/settings.json with --jobs 2, best of BENCH_RUNS: what settle_export sets.
run_jobs_2() {
  local best="" i
  failure=""
  for ((i = 0; i < runs; i++)); do
    export_settings "$work/settings.json" --jobs 2
    keep_faster best "$once"
  done
  settle_export "$best"
}

# Appends to $over what is over the memory goal: one worker's with --jobs 1, two workers' with --jobs 2.
check_memory() {
  [ "$1" = — ] || within "$1" "$worker_memory_mb" || over="$over, memory with --jobs 1"
  within "$2" "$((2 * worker_memory_mb))" || over="$over, memory with --jobs 2"
  [[ $exported == FAILED* ]] && over="$over, $exported"
  mark=ok
  [ -z "$over" ] || mark="OVER (${over#, })"
}

# A row comparing two jobs with one, and with the sqlite3 dump, for the installation use_demo named
# last, every company chosen. The goal of jobs 2 / sqlite3 may be empty (shown, not marked).
#   measure_jobs LABEL FORMAT MAX_JOBS2_VS_JOBS1 [MAX_JOBS2_VS_SQLITE3]
measure_jobs() {
  local label=$1 format=$2 max_jobs=$3 max_dump=${4:-} lower rows dump_s jobs1_s jobs1_kb speedup vs_dump
  local mb1 mb2 over="" mark
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  companies=$(company_ids)
  write_settings "$work/settings.json" "$format" "$(options_of every)" "$companies"
  rows=$(installation_rows)
  echo "  $label, $format: sqlite3 -$lower ..." >&2
  run_or_die sh -c "$(dump_command "$lower")"
  dump_s=$seconds
  rm -f "$work/dump"
  echo "  $label, $format: export with --jobs 2 and --jobs 1 in turn ..." >&2
  run_jobs_2_and_1
  speedup=$(ratio "$export_s" "$jobs1_s")
  vs_dump=$(ratio "$export_s" "$dump_s")
  within "$speedup" "$max_jobs" || over="$over, jobs 2 vs jobs 1"
  if [ -n "$max_dump" ]; then
    within "$vs_dump" "$max_dump" || over="$over, jobs 2 vs sqlite3"
    vs_dump="$vs_dump (≤ $max_dump)"
  fi
  mb1=$(megabytes "$jobs1_kb")
  mb2=$(megabytes "$export_kb")
  check_memory "$mb1" "$mb2"
  echo "| $label | $format | $rows | $exported | ${dump_s} s | ${jobs1_s} s | ${export_s} s | $speedup (≤ $max_jobs) | $vs_dump | $(per_row "$export_s" "$rows") µs | — | $mb1 MB | $mb2 MB | $mark |"
}

# The growth rows: the one-company export of every kind with --jobs 2 at each growth scale, in JSON
# and in CSV, its time per stored row over the smallest scale's (marked at the largest). Writes the
# rows of each format to $work/growth-FORMAT.
measure_growth() {
  local s format rows per growth mb2 over mark largest=${growth_scales##* }
  local -A first=()
  for s in $growth_scales; do
    use_demo "scale-$s" --companies 1 --scale "$s"
    companies=$(company_ids)
    rows=$(installation_rows)
    for format in JSON CSV; do
      write_settings "$work/settings.json" "$format" "$(options_of every)" "$companies"
      echo "  growth, scale $s, $format: export with --jobs 2 ..." >&2
      run_jobs_2
      per=$(awk -v s="$export_s" -v r="$rows" 'BEGIN { if (s != "n/a" && r > 0) printf "%.9g", s / r; else printf "n/a" }')
      [ -n "${first[$format]:-}" ] || first[$format]=$per
      growth=$(ratio "$per" "${first[$format]}")
      over=""
      if [ "$s" = "$largest" ]; then
        within "$growth" "$max_growth" || over=", time per row grows faster than the data"
        growth="$growth (≤ $max_growth)"
      fi
      mb2=$(megabytes "$export_kb")
      check_memory — "$mb2"
      echo "| growth: one company, scale $s | $format | $rows | $exported | — | — | ${export_s} s | — | — | $(per_row "$export_s" "$rows") µs | $growth | — | $mb2 MB | $mark |" >> "$work/growth-$format"
    done
  done
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
use_demo "companies-3-scale-$parallel_scale" --companies 3 --scale "$parallel_scale"
echo "Measuring runs with several jobs ..." >&2
for format in JSON CSV; do
  measure_jobs "whole installation: 3 companies, scale $parallel_scale" "$format" "$max_jobs_installation" "$max_vs_sqlite" >> "$work/rows"
done
use_demo "scale-$scale" --companies 1 --scale "$scale"
for format in JSON CSV; do
  measure_jobs "one company, scale $scale" "$format" "$max_jobs_company" >> "$work/rows"
done
if [ -n "$growth_scales" ]; then
  measure_growth
  cat "$work/growth-JSON" "$work/growth-CSV" >> "$work/rows"
fi

echo "Runs with several jobs: every kind with every option of every company chosen, best of $runs runs (--jobs 2 and --jobs 1 in turn), load average at the start: $load."
echo
echo "| run | format | stored rows | records exported | sqlite3 dump | --jobs 1 | --jobs 2 | jobs 2 / jobs 1 | jobs 2 / sqlite3 | --jobs 2 per stored row | per row / smallest scale's | peak memory, --jobs 1 (< $worker_memory_mb MB) | peak memory, --jobs 2 (< $((2 * worker_memory_mb)) MB) | goal |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
cat "$work/rows"
