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

# Best of three runs of a command, as "elapsed-seconds peak-memory-KB".
seconds() {
  local best="" line
  for _ in 1 2 3; do
    line=$(/usr/bin/time -f "%e %M" "$@" 2>&1 >/dev/null | tail -1)
    if [ -z "$best" ] || awk -v a="${line%% *}" -v b="${best%% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}

# Times the export of DEMO01 with the given options against `sqlite3 -json` / `sqlite3 -csv` dumping
# the given tables, and prints one line: FORMAT, what is stored, both times, their ratio, peak memory.
#   compare_with_sqlite FORMAT "TABLE ..." '"Option":true,...' "DESCRIPTION OF THE STORED ROWS"
compare_with_sqlite() {
  local format=$1 tables=$2 options=$3 stored=$4 lower dump="" t ref refmem ours ourmem ratio
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  for t in $tables; do dump="$dump SELECT * FROM $t;"; done
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":0,%s}}' \
    "$format" "$options" > "$work/$format.settings.json"
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$dump' > '$work/dump.$lower'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $stored stored ($tables); sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
}
