#!/usr/bin/env bash
# Measures the export of every heavy kind (transactions, customers and suppliers, stock) in JSON and
# in CSV with every option on, against `sqlite3 -json` / `sqlite3 -csv` dumping the same stored
# tables and against the read floor of the same rows (bench/ReadFloor.cpp), with its peak memory;
# then the export of single large records; then every kind run with several jobs (bench/parallel.sh).
# Prints three Markdown tables, each row marked against the goal. See bench/README.md.
#   bench/all.sh [SCALE]      (default 400)
# Environment: BENCH_RUNS (best of, default 3), BENCH_PAIRS (runs with and without the data package,
# default 7), BENCH_CACHE (where demo installations are kept
# between runs, default /tmp/ledgerbeam-bench-cache), BENCH_KINDS (default "transactions traders
# stock"), BENCH_MAX_RECORDS (records per file, default 0: one file), BENCH_LARGE=0 (no second table),
# BENCH_JOBS (the --jobs of the first two tables' exports, default 1); for the third table
# BENCH_PARALLEL_SCALE, BENCH_GROWTH_SCALES and BENCH_GROWTH=0 (see bench/parallel.sh).
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
source bench/common.sh

scale=${1:-400}
if ! [[ $scale =~ ^[1-9][0-9]{0,5}$ ]]; then
  echo "usage: bench/all.sh [SCALE]" >&2
  exit 2
fi
kinds=${BENCH_KINDS:-transactions traders stock}
for kind in $kinds; do
  case $kind in
    transactions | traders | stock) ;;
    *) echo "bench/all.sh: BENCH_KINDS holds transactions, traders or stock, not $kind" >&2; exit 2 ;;
  esac
done
# The goal: at most this much of the sqlite3 dump's time and of the read floor's, below this memory;
# the data package (hashing every file, control totals) adding at most this share to the export.
max_vs_sqlite=0.60 max_vs_floor=2.00 max_memory_mb=64 max_package_pct=5
# The window's run keeping at least this share of the CLI's throughput.
min_window_share=0.90

need_build ledgerbeam-cli ledgerbeam-demo ledgerbeam-readfloor
# The window's run, where the build has the window (LEDGERBEAM_BUILD_GUI and Qt 6).
window=""
if cmake --build build --target help 2>/dev/null | grep '^[^ ]*ledgerbeam-windowrun' >/dev/null; then
  cmake --build build --target ledgerbeam-windowrun >/dev/null ||
    { echo "bench/all.sh: the build failed (cmake --build build)" >&2; exit 1; }
  window=build/bin/ledgerbeam-windowrun
fi

work=$(mktemp -d /tmp/ledgerbeam-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The stored tables the export of a kind reads in a format (links and matching are in JSON only).
tables_of() {
  local kind=$1 format=$2
  case $kind in
    transactions)
      echo -n "Transactions TransactionLines TransactionNotes"
      [ "$format" = JSON ] && echo -n " TransactionLinks TransactionMatching TransactionOrderPayments"
      echo ;;
    traders)
      local t="" k l lists="Contacts ContactRoles Discounts QtyBreaks MultiBuys Notes"
      [ "$format" = JSON ] && lists="$lists Links"
      for k in Customer Supplier; do
        t="$t ${k}s"
        for l in $lists; do t="$t $k$l"; done
      done
      echo "${t# }" ;;
    stock)
      echo -n "Stock StockAltCodes StockBOM StockSerialBatch StockQtyBreaks StockMultiBuys StockNotes"
      [ "$format" = JSON ] && echo -n " StockLinks"
      echo ;;
  esac
}

# One export of a kind in a format (with any further options of the CLI's), one task at a time
# unless BENCH_JOBS says otherwise: what export_settings sets.
export_once() {
  local kind=$1 format=$2
  shift 2
  write_settings "$work/settings.json" "$format" "$(options_of "$kind")"
  export_settings "$work/settings.json" --jobs "${BENCH_JOBS:-1}" "$@"
}

# Runs the export of a kind in a format, best of BENCH_RUNS: sets $export_s, $export_kb and $exported.
run_export() {
  local best="" i
  failure=""
  for ((i = 0; i < ${BENCH_RUNS:-3}; i++)); do
    export_once "$@"
    keep_faster best "$once"
  done
  settle_export "$best"
}

# What the data package costs: the export and the export with --no-package taken in turn, BENCH_PAIRS
# pairs (default 7: a few per cent is measured on a machine whose speed drifts by more), which of the
# two goes first alternating so that a steady drift does not favour one; each pair's ratio. Sets
# $package (the median ratio as percent more, signed) and $bare_s (the best time without the
# package), and what run_export sets (from the runs with the package).
run_export_and_package_cost() {
  local kind=$1 format=$2 best="" bare="" ratios="" with without i
  failure=""
  for ((i = 0; i < ${BENCH_PAIRS:-7}; i++)); do
    if ((i % 2)); then
      export_once "$kind" "$format"
      with=$once
      export_once "$kind" "$format" --no-package
      without=$once
    else
      export_once "$kind" "$format" --no-package
      without=$once
      export_once "$kind" "$format"
      with=$once
    fi
    keep_faster best "$with"
    keep_faster bare "$without"
    [ -n "$with" ] && [ -n "$without" ] &&
      ratios="$ratios $(awk -v a="${with%% *}" -v b="${without%% *}" 'BEGIN { if (b > 0) print a / b; else print 1 }')"
  done
  settle_export "$best"
  bare_s=${bare%% *}
  package=n/a
  [ -n "$ratios" ] && package=$(echo $ratios | tr ' ' '\n' | sort -g |
    awk '{ r[NR] = $1 } END { m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2; printf "%+.1f", (m - 1) * 100 }')
  return 0
}

run_floor() {
  run_or_die build/bin/ledgerbeam-readfloor --kind "$1" --format "$(echo "$2" | tr 'A-Z' 'a-z')" "$db"
  floor_s=$seconds
}

# The window's run of the last settings file written, best of BENCH_PAIRS (as many runs as the CLI's
# time is the best of): sets $window_s and $window_share (the CLI's time over the window's); "n/a"
# for both without the window, FAILED when a run did not end with every row "Success".
run_window() {
  local best="" line i
  window_s=n/a window_share=n/a
  [ -n "$window" ] || return 0
  for ((i = 0; i < ${BENCH_PAIRS:-7}; i++)); do
    rm -rf "$work/out"
    mkdir -p "$work/out"
    if ! line=$(time_once "$window" "$work/settings.json" "$work/out"); then
      echo "bench/all.sh: the window's run failed: $(tail -1 "$work/last.err")" >&2
      window_s=FAILED window_share=FAILED
      rm -rf "$work/out"
      return 0
    fi
    keep_faster best "$line"
  done
  rm -rf "$work/out"
  window_s=${best%% *}
  window_share=$(ratio "$export_s" "$window_s")
}

# One row of the first table.
measure() {
  local kind=$1 format=$2 lower tables rows dump_s vs_sqlite vs_floor mb mark over="" bare_s package
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  tables=$(tables_of "$kind" "$format")
  rows=$(stored_rows "$db" "$tables")
  echo "  $kind $format: sqlite3 -$lower ..." >&2
  run_or_die sh -c "sqlite3 -$lower '$db' '$(dump_statements "$tables")' > '$work/dump'"
  dump_s=$seconds
  rm -f "$work/dump"
  echo "  $kind $format: read floor ..." >&2
  run_floor "$kind" "$format"
  echo "  $kind $format: export, with and without the data package in turn ..." >&2
  run_export_and_package_cost "$kind" "$format"
  echo "  $kind $format: the window's run ..." >&2
  run_window
  vs_sqlite=$(ratio "$export_s" "$dump_s")
  vs_floor=$(ratio "$export_s" "$floor_s")
  mb=$(megabytes "$export_kb")
  within "$vs_sqlite" "$max_vs_sqlite" || over="$over, time vs sqlite3"
  within "$vs_floor" "$max_vs_floor" || over="$over, time vs floor"
  within "$mb" "$max_memory_mb" || over="$over, memory"
  within "$package" "$max_package_pct" || over="$over, package"
  case $window_share in
    n/a) ;;
    FAILED) over="$over, the window's run failed" ;;
    *) awk -v a="$window_share" -v b="$min_window_share" 'BEGIN { exit !(a >= b) }' || over="$over, window" ;;
  esac
  [[ $exported == FAILED* ]] && over="$over, $exported"
  mark=ok
  [ -n "$over" ] && mark="OVER (${over#, })"
  echo "| $kind | $format | $rows | $exported | ${dump_s} s | ${floor_s} s | ${export_s} s | $vs_sqlite | $vs_floor | $mb MB | ${bare_s} s | $package % | $window_s s | $window_share | $mark |"
}

# One row of the second table: a kind whose company holds a single large record.
measure_large() {
  local kind=$1 format=$2 record=$3 vs_floor mb mark
  echo "  large $kind $format ..." >&2
  run_floor "$kind" "$format"
  run_export "$kind" "$format"
  vs_floor=$(ratio "$export_s" "$floor_s")
  mb=$(megabytes "$export_kb")
  mark=ok
  within "$mb" "$max_memory_mb" || mark="OVER (memory)"
  [[ $exported == FAILED* ]] && mark="OVER ($exported)"
  echo "| $kind | $format | $record | $exported | ${floor_s} s | ${export_s} s | $vs_floor | $mb MB | $mark |"
}

load=$(cut -d' ' -f1-3 /proc/loadavg)
use_demo "scale-$scale" --companies 1 --scale "$scale"
size=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Transactions) || ' transactions, ' || (SELECT count(*) FROM Customers) || ' customers, ' || (SELECT count(*) FROM Suppliers) || ' suppliers, ' || (SELECT count(*) FROM Stock) || ' stock items'")
echo "Measuring scale $scale ..." >&2
table1="| kind | format | stored rows | records exported | sqlite3 dump | read floor | export | export / sqlite3 (≤ $max_vs_sqlite) | export / floor (≤ $max_vs_floor) | peak memory (< $max_memory_mb MB) | export without the package | package cost (≤ $max_package_pct %) | the window's run | CLI / window (≥ $min_window_share) | goal |
|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for kind in $kinds; do
  for format in JSON CSV; do measure "$kind" "$format" >> "$work/table1"; done
done

table2=""
if [ "${BENCH_LARGE:-1}" != 0 ]; then
  use_demo large --companies 1 --scale 1 --large-records
  echo "Measuring the large records ..." >&2
  table2="| kind | format | large record | records exported | read floor | export | export / floor | peak memory (< $max_memory_mb MB) | goal |
|---|---|---|---|---|---|---|---|---|"
  for kind in $kinds; do
    for format in JSON CSV; do
      case $kind/$format in
        transactions/JSON) record="a payment with 200,000 matching entries" ;;
        transactions/CSV) record="the same payment (matching is in JSON only)" ;;
        traders/*) record="a customer with 50,000 contacts" ;;
        stock/*) record="a stock item with 200,000 serial numbers" ;;
      esac
      measure_large "$kind" "$format" "$record" >> "$work/table2"
    done
  done
fi

bench/parallel.sh "$scale" > "$work/table3"

echo
echo "Scale $scale ($size), best of ${BENCH_RUNS:-3} runs (the export: of ${BENCH_PAIRS:-7}, paired with as many without the package), load average at the start: $load."
echo
echo "$table1"
cat "$work/table1"
if [ -n "$table2" ]; then
  echo
  echo "Single large records (a scale-1 company written with \`--large-records\`):"
  echo
  echo "$table2"
  cat "$work/table2"
fi
echo
cat "$work/table3"
