#!/usr/bin/env bash
# Exports every kind with every option, JSON and CSV, at 1000 and at 7 records a file, with two
# builds of ledgerbeam-cli over the same demo installation (two companies, with faults and long
# records), and compares every file they write. Only the export time may differ (the files'
# "DateTimeUTC", the package's "time" and the hashes of files that carry the time).
#   bash scripts/compare-exports.sh OLD_BIN_DIR NEW_BIN_DIR [WORK_DIR]
# OLD_ARGS and NEW_ARGS in the environment are added to each build's export command (for
# instance OLD_ARGS="--jobs 1" NEW_ARGS="--jobs 4" with the same build twice).
# Prints "DIFF <file>" for each file that differs and exits 1 if any does.
set -u
old=${1:?old bin folder}; new=${2:?new bin folder}; root=${3:-/tmp/compare-exports}
rm -rf "$root"; mkdir -p "$root"
home=$("$new/ledgerbeam-demo" --folder "$root/inst" --companies 2 --with-faults --large-records |
  sed -n 's/^EXCHEQUER_HOME=//p')
export EXCHEQUER_HOME=$home
esn=$("$new/ledgerbeam-cli" companies --json | sed -n 's/^  "ESN": "\(.*\)",$/\1/p')
companies=$("$new/ledgerbeam-cli" companies --json |
  sed -n 's/^ *"CompanyID": "\(.*\)",$/{"CompanyID":"\1"}/p' | paste -sd, -)
differs=0
for format in JSON CSV; do
  for max in 1000 7; do
    s=$root/s-$format-$max.json
    cat >"$s" <<JSON
{"Environment":{"ESN":"$esn"},"SelectedCompanies":[$companies],"ExportOptions":{"ExportFileFormat":"$format","MaxRecordsPerFile":$max,"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true,"TransactionStartPeriod":2,"TransactionStartYear":2019,"Customers":true,"CustomerLinks":true,"CustomerNotes":true,"CustomerContacts":true,"CustomerDiscounts":true,"Suppliers":true,"SupplierLinks":true,"SupplierNotes":true,"SupplierContacts":true,"SupplierDiscounts":true,"SupplierFilterField":1,"SupplierFilterDate":"2024-03-01T00:00:00.000Z","Stock":true,"StockLinks":true,"StockNotes":true,"StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,"StockAlternateCodes":true,"Jobs":true,"JobLinks":true,"JobNotes":true,"SalesLedgerOpenItems":true,"PurchaseLedgerOpenItems":true,"StockItemBalances":true,"StockLocBalStartCode":"A","SystemSettings":true,"CostCentres":true,"Departments":true,"GLAccounts":true,"Locations":true,"VATRates":true,"Currencies":true,"Employees":true,"AnalysisCodes":true}}
JSON
    for build in old new; do
      bin=$old; args=${OLD_ARGS:-}
      [ $build = new ] && bin=$new && args=${NEW_ARGS:-}
      out=$root/$build-$format-$max
      mkdir -p "$out"
      # shellcheck disable=SC2086
      "$bin/ledgerbeam-cli" export $args --settings "$s" --folder "$out" --errors-csv "$out.errors.csv" >"$out.out" 2>&1
      echo "$build $format $max: exit $?"
    done
  done
done
mask() { sed 's/"DateTimeUTC":"[^"]*"//g; s/"time": "[^"]*"//g; s/"hash": "[^"]*"//g' "$1" | md5sum; }
for a in "$root"/old-*; do
  [ -d "$a" ] || continue
  b=${a/old-/new-}
  (cd "$a" && find . -type f | sort) >"$root/list-a"; (cd "$b" && find . -type f | sort) >"$root/list-b"
  if ! diff -q "$root/list-a" "$root/list-b" >/dev/null; then echo "FILE LISTS DIFFER $(basename "$a")"; differs=1; fi
  while read -r f; do
    [ -f "$b/$f" ] || continue
    cmp -s "$a/$f" "$b/$f" && continue
    [ "$(mask "$a/$f")" = "$(mask "$b/$f")" ] && continue
    echo "DIFF $a/$f"; differs=1
  done <"$root/list-a"
  echo "$(wc -l <"$root/list-a") files compared in $(basename "$a")"
done
for e in "$root"/old-*.errors.csv; do
  cmp -s "$e" "${e/old-/new-}" || { echo "DIFF $e"; differs=1; }
done
exit $differs
