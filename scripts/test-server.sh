#!/usr/bin/env bash
# A private PostgreSQL 15 server for the server tests: initdb and pg_ctl in a new 0700 temporary
# folder (as the postgres account when run as root, since initdb refuses root), no TCP, its socket in
# that folder under a random port, fsync off. The socket trusts everyone except the members of the
# role "passworded", who give a password (scram-sha-256).
#
# Sourced (scripts/test.sh): starts the server, exports
#   SONAVEL_TEST_PG         the superuser's connection text ("Server=<folder>;Port=<port>;User ID=postgres")
#   SONAVEL_TEST_PGHOST     the socket folder, SONAVEL_TEST_PGPORT the port (for psql)
# and stops it and removes the folder when the shell exits (a trap), whatever the tests did.
# Run by itself with a command: starts the server, runs the command with those variables, stops it:
#   scripts/test-server.sh ctest --test-dir build/dbg -R Server
# A server that will not start fails under CI=true with its log's tail; elsewhere the server tests
# are left to skip, saying why.

sonavel_pg_bin() {
  local bin=${SONAVEL_PG_BIN:-/usr/lib/postgresql/15/bin}
  if [ ! -x "$bin/initdb" ] && command -v pg_config >/dev/null 2>&1; then
    bin=$(pg_config --bindir)
  fi
  echo "$bin"
}

sonavel_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

sonavel_pg_stop() {
  local folder=${SONAVEL_TEST_PG_FOLDER:-}
  [ -n "$folder" ] || return 0
  local bin
  bin=$(sonavel_pg_bin)
  if [ -f "$folder/data/postmaster.pid" ]; then
    sonavel_pg_as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 20 stop >/dev/null 2>&1 ||
      sonavel_pg_as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  unset SONAVEL_TEST_PG SONAVEL_TEST_PGHOST SONAVEL_TEST_PGPORT SONAVEL_TEST_PG_FOLDER
}

# 0 when the server runs; 1 (after saying why) when it could not be started.
sonavel_pg_start() {
  local bin folder port
  bin=$(sonavel_pg_bin)
  if [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "test server: no PostgreSQL 15 programs in $bin (scripts/setup.sh installs them)" >&2
    return 1
  fi
  folder=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-pg.XXXXXX")
  chmod 0700 "$folder"
  export SONAVEL_TEST_PG_FOLDER=$folder
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
  fi
  port=$((20000 + RANDOM % 40000))
  if ! sonavel_pg_as_owner "$bin/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    --no-sync >"$folder/initdb.log" 2>&1; then
    echo "test server: initdb failed:" >&2
    tail -n 20 "$folder/initdb.log" >&2
    return 1
  fi
  sonavel_pg_as_owner tee -a "$folder/data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$folder'
unix_socket_permissions = 0700
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
password_encryption = 'scram-sha-256'
CONF
  sonavel_pg_as_owner tee "$folder/data/pg_hba.conf" >/dev/null <<HBA
local all +passworded scram-sha-256
local all all trust
HBA
  if ! sonavel_pg_as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start >/dev/null 2>&1; then
    echo "test server: the server did not start; its log ends:" >&2
    tail -n 20 "$folder/server.log" >&2
    return 1
  fi
  "$bin/psql" -X -q -h "$folder" -p "$port" -U postgres -d postgres -c 'CREATE ROLE passworded NOLOGIN' >/dev/null
  export SONAVEL_TEST_PG="Server=$folder;Port=$port;User ID=postgres"
  export SONAVEL_TEST_PGHOST=$folder SONAVEL_TEST_PGPORT=$port
  echo "test server: $("$bin/postgres" --version), folder $folder, port $port"
  return 0
}

sonavel_pg_start_or_fail() {
  if ! sonavel_pg_start; then
    if [ "${CI:-}" = "true" ]; then
      sonavel_pg_stop
      echo "test server: required under CI" >&2
      return 1
    fi
    sonavel_pg_stop
    echo "test server: not running; the server tests skip" >&2
  fi
  return 0
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  # Sourced: start now, stop when the shell exits.
  trap sonavel_pg_stop EXIT
  sonavel_pg_start_or_fail || exit 1
else
  set -euo pipefail
  trap sonavel_pg_stop EXIT
  sonavel_pg_start_or_fail
  if [ $# -gt 0 ]; then
    "$@"
  fi
fi
