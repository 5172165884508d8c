# Shared by the benchmarks.

# Writes a one-company demo installation of the given scale into a new temporary folder (removed on
# exit) and points EXCHEQUER_HOME at it; sets $work and $db (the company database).
make_demo() {
  work=$(mktemp -d /tmp/ledgerbeam-bench-XXXXXX)
  trap 'rm -rf "$work"' EXIT
  build/bin/ledgerbeam-demo --folder "$work" --companies 1 --scale "$1" >/dev/null
  export EXCHEQUER_HOME="$work/Exchequer"
  db="$work/Companies/DEMO01/company.db"
}

# Best of $BENCH_RUNS runs (default 3) of a command, as "elapsed-seconds peak-memory-KB" (wall time to
# the microsecond, the largest resident set of the run with the shortest time). The command's output
# of the last run is kept in $work/last.out. Fails when a run failed (the best line is still printed).
best_of() {
  local best="" line failed=0 i
  for ((i = 0; i < ${BENCH_RUNS:-3}; i++)); do
    line=$(time_once "$@") || failed=1
    if [ -z "$best" ] || faster "$line" "$best"; then best=$line; fi
  done
  echo "$best"
  return "$failed"
}

# One run of a command, as "elapsed-seconds peak-memory-KB"; its output is kept in $work/last.out and
# $work/last.err. Fails when the command failed.
time_once() {
  local start end failed=0
  start=$EPOCHREALTIME
  /usr/bin/time -o "$work/time.txt" -f "%M" "$@" >"$work/last.out" 2>"$work/last.err" || failed=1
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }') $(tail -1 "$work/time.txt")"
  return "$failed"
}

# Whether the first "seconds KB" line took less time than the second.
faster() { awk -v a="${1%% *}" -v b="${2%% *}" 'BEGIN { exit !(a < b) }'; }

# Best of three runs of a command, as "elapsed-seconds peak-memory-KB".
seconds() {
  best_of "$@" || true
}

# The statements that dump the given tables, one after another.
dump_statements() {
  local t dump=""
  for t in $1; do dump="$dump SELECT * FROM $t;"; done
  echo "$dump"
}

# Writes a settings file exporting the given companies (default DEMO01) in FORMAT (JSON or CSV) with
# the given options, all records of a kind in one file unless BENCH_MAX_RECORDS says otherwise.
#   write_settings FILE FORMAT '"Option":true,...' ["COMPANYID ..."]
write_settings() {
  local id companies=""
  for id in ${4:-DEMO01}; do companies="$companies,{\"CompanyID\":\"$id\"}"; done
  printf '{"Environment":{},"SelectedCompanies":[%s],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":%s,%s}}' \
    "${companies#,}" "$2" "${BENCH_MAX_RECORDS:-0}" "$3" > "$1"
}

# Times the export of DEMO01 with the given options against `sqlite3 -json` / `sqlite3 -csv` dumping
# the given tables, and prints one line: FORMAT, what is stored, both times, their ratio, peak memory.
#   compare_with_sqlite FORMAT "TABLE ..." '"Option":true,...' "DESCRIPTION OF THE STORED ROWS"
compare_with_sqlite() {
  local format=$1 tables=$2 options=$3 stored=$4 lower ref refmem ours ourmem ratio
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  write_settings "$work/$format.settings.json" "$format" "$options"
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$(dump_statements "$tables")' > '$work/dump.$lower'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $stored stored ($tables); sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
}

# Checks for sqlite3 and /usr/bin/time and a configured build in ./build, and builds the given targets
# if they are out of date; a script of bench/ that lacks one ends with the reason.
#   need_build TARGET...
need_build() {
  local tool script="bench/${0##*/}"
  for tool in /usr/bin/time sqlite3; do
    command -v "$tool" >/dev/null || { echo "$script needs $tool (bash scripts/install-deps.sh)" >&2; exit 2; }
  done
  [ -f build/build.ninja ] || [ -f build/Makefile ] || { echo "$script needs a configured build in ./build" >&2; exit 2; }
  cmake --build build --target "$@" >/dev/null || { echo "$script: the build failed (cmake --build build)" >&2; exit 1; }
}

# Points EXCHEQUER_HOME at a demo installation written with the given options of ledgerbeam-demo
# (`--companies N` among them), sets $installation (its folder) and $db (the first company's
# database). It is kept in BENCH_CACHE (default /tmp/ledgerbeam-bench-cache) under NAME and written
# again only when the demo program, its plugin libraries or the options changed.
#   use_demo NAME OPTION...
use_demo() {
  local dir="${BENCH_CACHE:-/tmp/ledgerbeam-bench-cache}/$1" stamp
  shift
  stamp="$(cat build/bin/ledgerbeam-demo build/bin/*.so | md5sum | cut -d' ' -f1) $*"
  if [ "$(cat "$dir/.written-by" 2>/dev/null)" != "$stamp" ]; then
    echo "Writing a demo installation ($*) into $dir ..." >&2
    rm -rf "$dir"
    mkdir -p "$dir"
    build/bin/ledgerbeam-demo --folder "$dir" "$@" >/dev/null
    echo "$stamp" > "$dir/.written-by"
  fi
  export EXCHEQUER_HOME="$dir/Exchequer"
  installation=$dir
  db="$dir/Companies/DEMO01/company.db"
}

# The IDs of the companies of the installation EXCHEQUER_HOME names, as the CLI lists them.
company_ids() {
  build/bin/ledgerbeam-cli companies --json | sed -n 's/^ *"CompanyID": "\(.*\)",$/\1/p' | paste -sd' ' -
}

# The export options of a kind: every one. `every` is every kind with every option (no filter).
options_of() {
  case $1 in
    transactions) echo '"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true' ;;
    traders)
      local o='"Customers":true,"Suppliers":true' k
      for k in Customer Supplier; do o="$o,\"${k}Notes\":true,\"${k}Contacts\":true,\"${k}Discounts\":true,\"${k}Links\":true"; done
      echo "$o" ;;
    stock) echo '"Stock":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true,"StockLinks":true' ;;
    every)
      local o k
      o="$(options_of transactions),$(options_of traders),$(options_of stock)"
      o="$o,\"Jobs\":true,\"JobLinks\":true,\"JobNotes\":true"
      for k in SalesLedgerOpenItems PurchaseLedgerOpenItems StockItemBalances SystemSettings CostCentres Departments \
        GLAccounts Locations VATRates Currencies Employees AnalysisCodes; do
        o="$o,\"$k\":true"
      done
      echo "$o" ;;
  esac
}

# Every stored table of a company database (SQLite's own tables left out).
every_table() {
  sqlite3 "$1" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\_%' ESCAPE '\' ORDER BY name" |
    paste -sd' ' -
}

# The rows of the given tables of a database.
#   stored_rows DB "TABLE ..."
stored_rows() {
  local t sum="0"
  for t in $2; do sum="$sum + (SELECT count(*) FROM $t)"; done
  sqlite3 "$1" "SELECT $sum"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a != "n/a" && b != "n/a" && b > 0) printf "%.2f", a / b; else printf "n/a" }'; }
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a != "n/a" && a <= b) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Runs a command that must succeed, best of BENCH_RUNS: sets $seconds and $kb.
run_or_die() {
  local result
  result=$(best_of "$@") || { echo "bench/${0##*/}: failed: $* ($(tail -1 "$work/last.err"))" >&2; exit 1; }
  read -r seconds kb <<< "$result"
}

# One export of a settings file into an empty $work/out (with any further options of the CLI's):
# sets $once ("seconds KB") and $exported (the records written). A run that failed or listed failed
# records sets $failure (the reason) instead, once.
#   export_settings SETTINGS [OPTION...]
export_settings() {
  local settings=$1 line result
  shift
  rm -rf "$work/out"
  mkdir -p "$work/out"
  once=""
  if result=$(time_once build/bin/ledgerbeam-cli export --yes "$@" --settings "$settings" --folder "$work/out"); then
    once=$result
    exported=$(sed -n 's/^Records exported: \([0-9]*\).*/\1/p' "$work/last.out")
  elif [ -z "$failure" ]; then
    line=$(sed -n 's/^Records exported: \([0-9]*\), failed: \([0-9]*\).*/\1 exported, \2 failed/p' "$work/last.out")
    failure="FAILED (${line:-$(tail -1 "$work/last.err")})"
  fi
  rm -rf "$work/out"
}

# Keeps the faster of two "seconds KB" lines in the variable named first (failed runs, empty, left out).
keep_faster() {
  [ -n "$2" ] || return 0
  if [ -z "${!1}" ] || faster "$2" "${!1}"; then printf -v "$1" '%s' "$2"; fi
}

# After the runs of a row: $export_s and $export_kb from the fastest, and $exported the records, or
# FAILED with the reason when any run failed.
settle_export() {
  read -r export_s export_kb <<< "${1:-n/a 0}"
  [ -z "$failure" ] || exported=$failure
}
