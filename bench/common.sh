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

# Writes a settings file exporting DEMO01 in FORMAT (JSON or CSV) with the given options, all records
# of a kind in one file unless BENCH_MAX_RECORDS says otherwise.
#   write_settings FILE FORMAT '"Option":true,...'
write_settings() {
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":%s,%s}}' \
    "$2" "${BENCH_MAX_RECORDS:-0}" "$3" > "$1"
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
