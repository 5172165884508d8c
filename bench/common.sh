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
