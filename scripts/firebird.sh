# A private Firebird 3 server for the test run: its own configuration,
# security database, lock folder and port on 127.0.0.1, a test user with a
# random password and a fresh test database made from db/schema.sql. A system
# Firebird service, if there is one, is left alone. Sourced by test.sh (after
# common.sh), not run.
#
#   kavio_firebird_start   installs what is missing, starts the server and
#                          exports KAVIO_FB_HOST, KAVIO_FB_PORT, KAVIO_FB_DB,
#                          KAVIO_FB_USER, KAVIO_FB_PASSWORD,
#                          KAVIO_FB_SYSDBA_FILE (SYSDBA's password, in the
#                          form of Debian's SYSDBA.password), and for tests that
#                          want a database of their own KAVIO_FB_TEMPLATE (a
#                          closed copy of the fresh database, never opened by
#                          the server: copy it into KAVIO_FB_DIR and connect to
#                          the copy)
#   kavio_firebird_restart stops the running server and starts it again on
#                          the same folder and port (its databases stay)
#   kavio_firebird_stop    stops the server and removes its folder
#
# Both may be called more than once.

kavio_fb_packages=(firebird3.0-server firebird3.0-utils libfbclient2)
KAVIO_FB_SERVER_BIN="${KAVIO_FB_SERVER_BIN:-/usr/sbin/firebird}"
KAVIO_FB_ISQL="${KAVIO_FB_ISQL:-isql-fb}"

# Runs a command against the private configuration (embedded access, no server).
kavio_fb_env() {
  env FIREBIRD="$KAVIO_FB_DIR" FIREBIRD_LOCK="$KAVIO_FB_DIR/lock" FIREBIRD_TMP="$KAVIO_FB_DIR/tmp" "$@"
}

# Letters and digits from the system's random source (no early pipe close,
# so pipefail never trips).
kavio_fb_random_secret() {
  local s
  s="$(head -c 48 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')"
  echo "${s:0:${1:-24}}"
}

kavio_firebird_start() {
  if [ -n "${KAVIO_FB_PID:-}" ] && kill -0 "$KAVIO_FB_PID" 2>/dev/null; then
    return 0
  fi
  kavio_install "${kavio_fb_packages[@]}"
  if [ ! -x "$KAVIO_FB_SERVER_BIN" ] || ! command -v "$KAVIO_FB_ISQL" >/dev/null; then
    echo "Firebird server or isql not found; database tests will be skipped" >&2
    return 0
  fi
  local start=$SECONDS
  local lib
  lib="$(dirname "$(readlink -f "$(dpkg -L firebird3.0-server-core 2>/dev/null | grep '/firebird.msg$' | head -n1)" 2>/dev/null || true)")"
  [ -f "$lib/firebird.msg" ] || lib=/usr/lib/x86_64-linux-gnu/firebird/3.0

  KAVIO_FB_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kavio-fb.XXXXXX")"
  chmod 700 "$KAVIO_FB_DIR"
  mkdir -p "$KAVIO_FB_DIR/lock" "$KAVIO_FB_DIR/tmp" "$KAVIO_FB_DIR/db"
  ln -s "$lib/firebird.msg" "$KAVIO_FB_DIR/firebird.msg"
  if [ -f "$lib/plugins.conf" ]; then cp "$lib/plugins.conf" "$KAVIO_FB_DIR/"; fi
  if [ -f "$lib/intl/fbintl.conf" ]; then cp "$lib/intl/fbintl.conf" "$KAVIO_FB_DIR/"; fi

  KAVIO_FB_PORT="$(kavio_free_port Firebird)"
  cat > "$KAVIO_FB_DIR/firebird.conf" <<EOF
RemoteServicePort = $KAVIO_FB_PORT
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $KAVIO_FB_DIR/security3.fdb
ServerMode = Super
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
ExternalFileAccess = None
EOF
  cat > "$KAVIO_FB_DIR/databases.conf" <<EOF
security.db = $KAVIO_FB_DIR/security3.fdb
{
  RemoteAccess = false
}
EOF

  KAVIO_FB_USER="KAVIO_TEST_$(kavio_fb_random_secret 6)"
  KAVIO_FB_USER="${KAVIO_FB_USER^^}"
  KAVIO_FB_PASSWORD="$(kavio_fb_random_secret)"
  KAVIO_FB_SYSDBA_FILE="$KAVIO_FB_DIR/SYSDBA.password"
  local sysdba_password
  sysdba_password="$(kavio_fb_random_secret)"
  (umask 077 && printf 'ISC_USER=sysdba\nISC_PASSWORD="%s"\n' "$sysdba_password" >"$KAVIO_FB_SYSDBA_FILE")
  KAVIO_FB_HOST=127.0.0.1
  KAVIO_FB_TEMPLATE="$KAVIO_FB_DIR/template.fdb"
  KAVIO_FB_DB="$KAVIO_FB_DIR/db/kavio_test.fdb"

  # Embedded work before the server opens anything: the security database
  # with the test user, then the schema in a database that user owns.
  local log="$KAVIO_FB_DIR/setup.log"
  if ! {
    echo "create database '$KAVIO_FB_DIR/security3.fdb' user 'SYSDBA';" |
      kavio_fb_env "$KAVIO_FB_ISQL" -q -bail &&
    printf "create user %s password '%s' using plugin Srp;\ngrant create database to user %s;\n%s\ncommit;\n" \
        "$KAVIO_FB_USER" "$KAVIO_FB_PASSWORD" "$KAVIO_FB_USER" \
        "create or alter user SYSDBA password '$sysdba_password' using plugin Srp;" |
      kavio_fb_env "$KAVIO_FB_ISQL" -q -bail -user SYSDBA "$KAVIO_FB_DIR/security3.fdb" &&
    echo "create database '$KAVIO_FB_TEMPLATE' user '$KAVIO_FB_USER' page_size 8192 default character set UTF8;" |
      kavio_fb_env "$KAVIO_FB_ISQL" -q -bail &&
    kavio_fb_env "$KAVIO_FB_ISQL" -q -bail -ch UTF8 -user "$KAVIO_FB_USER" -i "$KAVIO_ROOT/db/schema.sql" "$KAVIO_FB_TEMPLATE"
  } >"$log" 2>&1; then
    echo "Firebird test setup failed:" >&2
    cat "$log" >&2
    rm -rf "$KAVIO_FB_DIR"
    unset KAVIO_FB_DIR
    return 1
  fi
  cp "$KAVIO_FB_TEMPLATE" "$KAVIO_FB_DB"
  chmod 400 "$KAVIO_FB_TEMPLATE"

  if ! kavio_fb_launch; then
    kavio_firebird_stop
    return 1
  fi

  export KAVIO_FB_HOST KAVIO_FB_PORT KAVIO_FB_DB KAVIO_FB_USER KAVIO_FB_PASSWORD
  export KAVIO_FB_TEMPLATE KAVIO_FB_DIR KAVIO_FB_PID KAVIO_FB_SYSDBA_FILE
  echo "Firebird test server on $KAVIO_FB_HOST:$KAVIO_FB_PORT (pid $KAVIO_FB_PID), ready in $((SECONDS - start)) s"
}

# Starts the server on KAVIO_FB_DIR and waits until its port answers.
# The server keeps UTC, so a test can tell the server's clock from its own.
# Started through env directly (not a shell function), so $! is the server's
# own process id.
kavio_fb_launch() {
  env FIREBIRD="$KAVIO_FB_DIR" FIREBIRD_LOCK="$KAVIO_FB_DIR/lock" FIREBIRD_TMP="$KAVIO_FB_DIR/tmp" TZ=UTC \
    "$KAVIO_FB_SERVER_BIN" >>"$KAVIO_FB_DIR/server.log" 2>&1 &
  KAVIO_FB_PID=$!
  local waited=0
  while ! kavio_port_busy "$KAVIO_FB_PORT"; do
    if ! kill -0 "$KAVIO_FB_PID" 2>/dev/null || [ "$waited" -ge 100 ]; then
      echo "Firebird test server did not start:" >&2
      cat "$KAVIO_FB_DIR/server.log" >&2
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  export KAVIO_FB_PID
}

# Stops the server process (TERM, then KILL after 5 s) and waits until its
# port is free.
kavio_fb_halt() {
  if [ -n "${KAVIO_FB_PID:-}" ]; then
    kavio_stop_pid "$KAVIO_FB_PID"
  fi
  if [ -n "${KAVIO_FB_PORT:-}" ]; then
    local j
    for j in $(seq 1 50); do
      kavio_port_busy "$KAVIO_FB_PORT" || break
      sleep 0.1
    done
  fi
}

kavio_firebird_restart() {
  if [ -z "${KAVIO_FB_DIR:-}" ] || [ ! -d "$KAVIO_FB_DIR" ]; then
    echo "No Firebird test server to restart" >&2
    return 1
  fi
  kavio_fb_halt
  kavio_fb_launch
}

kavio_firebird_stop() {
  kavio_fb_halt
  if [ -n "${KAVIO_FB_DIR:-}" ] && [ -d "$KAVIO_FB_DIR" ]; then
    rm -rf "$KAVIO_FB_DIR"
  fi
  unset KAVIO_FB_PID KAVIO_FB_DIR KAVIO_FB_HOST KAVIO_FB_PORT KAVIO_FB_DB
  unset KAVIO_FB_USER KAVIO_FB_PASSWORD KAVIO_FB_TEMPLATE KAVIO_FB_SYSDBA_FILE
}
