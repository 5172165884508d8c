#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server (for the SQL-edition tests and demo): its data and its socket
# in FOLDER, no TCP port, password logins only. Run as root it runs the server as the unprivileged
# postgres user. The administrator is "admin"; its password is in FOLDER/pgpass (for PGPASSFILE).
#   scripts/pg-server.sh start FOLDER
#   scripts/pg-server.sh stop FOLDER
#   scripts/pg-server.sh halt FOLDER     stops the server at once, keeping its data (a server gone down)
#   scripts/pg-server.sh resume FOLDER   starts a halted server again
set -euo pipefail
action=${1:?start or stop}
folder=${2:?folder}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bin/pg_ctl" ] || { echo "pg-server: PostgreSQL is not installed" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
start)
  if [ -f "$folder/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$folder/data" stop -m immediate >/dev/null 2>&1 || true; fi
  rm -rf "$folder"
  mkdir -p "$folder"
  password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  umask 077
  printf '%s\n' "$password" > "$folder/admin-password"
  printf '*:*:*:admin:%s\n' "$password" > "$folder/pgpass"
  [ "$(id -u)" -eq 0 ] && chown -R postgres "$folder"
  as_owner "$bin/initdb" -D "$folder/data" -U admin --auth-local=scram-sha-256 --auth-host=reject \
    --pwfile="$folder/admin-password" >"$folder/initdb.log" 2>&1
  [ "$(id -u)" -eq 0 ] && chown root "$folder/pgpass"
  bash "$0" resume "$folder"
  echo "pg-server: running in $folder"
  ;;
stop)
  if [ -f "$folder/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null; fi
  rm -rf "$folder"
  echo "pg-server: stopped"
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null
  ;;
resume)
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=off" start >/dev/null
  ;;
*)
  echo "usage: $0 start|stop|halt|resume FOLDER" >&2
  exit 2
  ;;
esac
