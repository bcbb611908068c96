#!/usr/bin/env bash
# Makes the shared database of Kavio's network mode on a Firebird 3 server
# (Debian 12: the packages firebird3.0-server and firebird3.0-utils), run
# once on the server as root:
#
#   sudo scripts/make-database.sh
#
# It asks the running server to create the database file in the server's
# database folder (so the file is the server's user's, as the server needs
# it), makes the database user with its password, puts the tables of
# db/schema.sql in as that user, and says what to type on the settings'
# database page of each workstation. SYSDBA's password is read from the file
# the server package keeps it in; no password is ever put on a command line.
#
# Options (the defaults are those of Debian 12):
#   --file NAME                the database file's name (kavio.fdb)
#   --folder DIR               the server's database folder (/var/lib/firebird/3.0/data)
#   --user NAME                the database user (KAVIO)
#   --password-file FILE       the user's password: the first line of FILE, or
#                              of the standard input with "-". Without it a new
#                              password is made and printed.
#   --sysdba-password-file FILE  SYSDBA's password (/etc/firebird/3.0/SYSDBA.password:
#                              a line ISC_PASSWORD=..., or the password alone)
#   --host HOST                the server as this computer reaches it (localhost)
#   --port PORT                its port (3050)
#   --address ADDRESS          the server's address as the workstations type it
#                              (this computer's first network address)
#   --config FILE              the server's configuration, read to tell whether
#                              workstations can reach it (/etc/firebird/3.0/firebird.conf)
set -euo pipefail

file=kavio.fdb
folder=/var/lib/firebird/3.0/data
user=KAVIO
password_file=
sysdba_file=/etc/firebird/3.0/SYSDBA.password
host=localhost
port=3050
address=
config=/etc/firebird/3.0/firebird.conf
isql="${KAVIO_FB_ISQL:-isql-fb}"
schema="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/db/schema.sql"

fail() {
  echo "make-database: $*" >&2
  exit 1
}

usage() {
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
}

while [ "$#" -gt 0 ]; do
  case "$1" in
    --file | --folder | --user | --password-file | --sysdba-password-file | --host | --port | --address | --config)
      [ "$#" -ge 2 ] || fail "$1 needs a value"
      case "$1" in
        --file) file="$2" ;;
        --folder) folder="$2" ;;
        --user) user="$2" ;;
        --password-file) password_file="$2" ;;
        --sysdba-password-file) sysdba_file="$2" ;;
        --host) host="$2" ;;
        --port) port="$2" ;;
        --address) address="$2" ;;
        --config) config="$2" ;;
      esac
      shift 2
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    *) fail "unknown option $1 (see --help)" ;;
  esac
done

# What goes into the SQL and the connection string is checked first.
[[ "$user" =~ ^[A-Za-z][A-Za-z0-9_]{0,30}$ ]] || fail "the user name must be letters, digits and _ (at most 31): $user"
user="${user^^}"
[[ "$file" =~ ^[A-Za-z0-9][A-Za-z0-9._-]*$ ]] || fail "the file name must be letters, digits, . _ and -: $file"
[[ "$folder" == /* && "$folder" != *[\'\"[:cntrl:]]* ]] || fail "the folder must be an absolute path without quotes: $folder"
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  fail "not a port: $port"
fi
[[ "$host" =~ ^[A-Za-z0-9.:_-]+$ ]] || fail "not a host name: $host"
folder="${folder%/}"
path="$folder/$file"
[ "${#path}" -le 299 ] || fail "the database path is longer than the 299 characters the database page takes"
command -v "$isql" >/dev/null || fail "$isql is not there: sudo apt-get install firebird3.0-utils"
[ -r "$schema" ] || fail "the schema $schema is not there"

# SYSDBA's password: Debian keeps it as ISC_PASSWORD=... (maybe quoted).
[ -r "$sysdba_file" ] || fail "cannot read SYSDBA's password from $sysdba_file (run as root: sudo $0)"
sysdba_password="$(sed -n 's/^[[:space:]]*ISC_PASSWORD[[:space:]]*=[[:space:]]*//p' "$sysdba_file" | tail -n 1)"
if [ -z "$sysdba_password" ]; then
  sysdba_password="$(grep -v '^[[:space:]]*#' "$sysdba_file" | grep -v '^[[:space:]]*$' | head -n 1 || true)"
fi
sysdba_password="${sysdba_password%$'\r'}"
if [[ "$sysdba_password" == \"*\" || "$sysdba_password" == \'*\' ]]; then
  sysdba_password="${sysdba_password:1:${#sysdba_password}-2}"
fi
[ -n "$sysdba_password" ] || fail "no SYSDBA password in $sysdba_file"

# The user's password: given, or a new one.
made_password=0
if [ -n "$password_file" ]; then
  if [ "$password_file" = - ]; then
    IFS= read -r password || true
  else
    [ -r "$password_file" ] || fail "cannot read the password file $password_file"
    IFS= read -r password <"$password_file" || true
  fi
  password="${password%$'\r'}"
  [ -n "$password" ] || fail "the password file gives an empty password"
else
  password="$(head -c 48 /dev/urandom | base64 -w0 | tr -dc 'A-Za-z0-9')"
  password="${password:0:20}"
  made_password=1
fi

# A text as an SQL string literal.
sql_text() {
  local s="${1//\'/\'\'}"
  printf "'%s'" "$s"
}

# The server's folder, where this computer can see it: the file must not be
# there yet, and the folder must be the server's.
if [ -d "$folder" ]; then
  [ ! -e "$path" ] || fail "$path is there already: nothing was changed. Give another --file, or remove the old database first."
elif [ "$host" = localhost ] || [ "$host" = 127.0.0.1 ]; then
  fail "the folder $folder is not there: is the Firebird 3 server installed? (sudo apt-get install firebird3.0-server firebird3.0-utils)"
fi

target="$host/$port:$path"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# Runs isql with SQL from the standard input (passwords included, so that no
# command line holds them); its output goes to the log. False on an error.
run_isql() {
  "$isql" -q -bail -ch UTF8 >"$log" 2>&1 && ! grep -qE '^(Statement failed|Use CONNECT or CREATE DATABASE)' "$log"
}

sysdba_connect() {
  printf 'connect %s user %s password %s;\n' "$(sql_text "$target")" "'SYSDBA'" "$(sql_text "$sysdba_password")"
}

drop_database() {
  { sysdba_connect && printf 'drop database;\n'; } | run_isql || true
}

# 1. SYSDBA's session on a database the server makes (dropped again): is
#    the user there already?
if ! {
  printf 'create database %s user %s password %s;\n' "$(sql_text "$target")" "'SYSDBA'" "$(sql_text "$sysdba_password")"
  printf "select 'USER_COUNT', count(*) from sec\$users where sec\$user_name = %s;\n" "$(sql_text "$user")"
} | run_isql; then
  cat "$log" >&2
  fail "the server did not create $path (is it running on $host:$port, and is SYSDBA's password in $sysdba_file right?)"
fi
existing="$(awk '$1 == "USER_COUNT" { print $2 }' "$log")"
if [ "${existing:-0}" != 0 ] && [ "$made_password" = 1 ]; then
  drop_database
  fail "the database user $user is there already and its password is unknown here: give it with --password-file (it is then set to that password), or another user with --user. Nothing was kept."
fi

# 2. The user with its password, allowed for a moment to make a database.
if ! {
  sysdba_connect
  printf 'create or alter user %s password %s using plugin Srp;\ngrant create database to user %s;\ncommit;\n' \
    "$user" "$(sql_text "$password")" "$user"
  printf 'drop database;\n'
} | run_isql; then
  cat "$log" >&2
  drop_database
  fail "the database user $user could not be made. Nothing was kept."
fi

# 3. The database made again by the user, who owns it then, with the tables.
made=0
if {
  printf 'create database %s user %s password %s page_size 8192 default character set UTF8;\n' \
    "$(sql_text "$target")" "$(sql_text "$user")" "$(sql_text "$password")"
  cat "$schema"
  printf '\ncommit;\n'
} | run_isql; then
  made=1
else
  cat "$log" >&2
  drop_database
fi
# The user makes no other databases.
{ sysdba_connect && printf 'revoke create database from user %s;\ncommit;\n' "$user"; } | run_isql ||
  [ "$made" = 0 ] || echo "Warning: could not take back the right to make databases from $user." >&2
[ "$made" = 1 ] || fail "the tables of $schema could not be made. Nothing was kept."

# 4. What the workstations type.
if [ -z "$address" ]; then
  if [ "$host" = localhost ] || [ "$host" = 127.0.0.1 ]; then
    address="$(hostname -I 2>/dev/null | awk '{ print $1 }')"
    [ -n "$address" ] || address="$(hostname)"
  else
    address="$host"
  fi
fi
owner=
[ -e "$path" ] && owner="$(stat -c %U "$path")"
echo "The database is made: $path${owner:+ (owner $owner)}, with the tables of db/schema.sql, for the database user $user."
if [ -n "$owner" ] && [ "$owner" != "$(stat -c %U "$folder")" ]; then
  echo "Warning: the file's owner is not the owner of $folder; the server may not be able to open it." >&2
fi
if [ -r "$config" ] &&
  grep -qiE '^[[:space:]]*RemoteBindAddress[[:space:]]*=[[:space:]]*(localhost|127\.0\.0\.1)[[:space:]]*$' "$config"; then
  echo "Note: the server answers only this computer (RemoteBindAddress in $config). For other workstations set"
  echo "      RemoteBindAddress = (empty, or this computer's address) there and restart it: sudo systemctl restart firebird3.0"
fi
cat <<EOF

On each workstation open the settings, page " База Данных ", and type:
  Использовать базу данных:  серверную
  IP/имя сервера:            $address
  Порт:                      $port
  Файл базы данных:          $path
  Пользователь:              $user
  Пароль:                    $password
then press "Проверить соединение" and save the settings.
EOF
if [ "$made_password" = 1 ]; then
  echo "Keep the password: it is shown only now."
fi
