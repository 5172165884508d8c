#!/usr/bin/env bash
# Times an export of the large reference kinds against `sqlite3 -json` / `sqlite3 -csv` dumping the
# same stored rows, and reports the export's peak memory.
#   bench/export-vs-sqlite.sh [SCALE]     (default 2000: about a million exported records)
# Needs a build in ./build and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
make_demo "${1:-2000}"
kinds=(GLAccounts Employees AnalysisCodes StockItemBalances)
tables="SELECT * FROM GeneralLedger; SELECT * FROM Employees; SELECT * FROM AnalysisCodes; SELECT * FROM Stock; SELECT * FROM StockLocations;"

for format in JSON CSV; do
  options=""
  for k in "${kinds[@]}"; do options="$options,\"$k\":true"; done
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":0%s}}' \
    "$format" "$options" > "$work/$format.settings.json"
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$tables' > '$work/dump.$lower'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  records=$(build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower" | sed -n 's/^Records exported: \([0-9]*\).*/\1/p')
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $records records; sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
done
