#!/usr/bin/env bash
# Times the customers and suppliers export with every option (contacts, discounts with their
# quantity breaks, multi-buys, notes, and links in JSON) against `sqlite3 -json` / `sqlite3 -csv`
# dumping the same stored rows, and reports the export's peak memory.
#   bench/traders-vs-sqlite.sh [SCALE]   (default 400: 80,000 customers and 48,000 suppliers)
# Needs a build in ./build and /usr/bin/time.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
make_demo "${1:-400}"
for format in JSON CSV; do
  lower=$(echo "$format" | tr 'A-Z' 'a-z')
  lists="Contacts ContactRoles Discounts QtyBreaks MultiBuys Notes"
  options='"CustomerNotes":true,"CustomerContacts":true,"CustomerDiscounts":true,"SupplierNotes":true,"SupplierContacts":true,"SupplierDiscounts":true'
  if [ "$format" = JSON ]; then
    lists="$lists Links"
    options="$options"',"CustomerLinks":true,"SupplierLinks":true'
  fi
  tables=""
  for kind in Customer Supplier; do
    tables="$tables ${kind}s"
    for l in $lists; do tables="$tables $kind$l"; done
  done
  dump=""
  for t in $tables; do dump="$dump SELECT * FROM $t;"; done
  printf '{"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"ExportFileFormat":"%s","MaxRecordsPerFile":0,"Customers":true,"Suppliers":true,%s}}' \
    "$format" "$options" > "$work/$format.settings.json"
  read -r ref refmem < <(seconds sh -c "sqlite3 -$lower '$db' '$dump' > '$work/dump.$lower'")
  rows=$(sqlite3 "$db" "SELECT (SELECT count(*) FROM Customers) || ' customers, ' || (SELECT count(*) FROM Suppliers) || ' suppliers'")
  mkdir -p "$work/out-$lower"
  read -r ours ourmem < <(seconds build/bin/ledgerbeam-cli export --yes --settings "$work/$format.settings.json" --folder "$work/out-$lower")
  ratio=$(awk -v a="$ours" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  echo "$format: $rows stored with their lists; sqlite3 -$lower ${ref}s; ledgerbeam ${ours}s (${ratio}x, target <= 0.60x); peak memory $((ourmem / 1024)) MB (target < 64 MB)"
done
