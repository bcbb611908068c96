# Shared by run.sh and test.sh: install what the build needs, configure, build.
# Sourced, not run.
set -euo pipefail

KAVIO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KAVIO_BUILD="${KAVIO_BUILD:-$KAVIO_ROOT/build}"
# ccache keys on paths below the checkout relative to it, so that a second
# checkout of the tree reuses what the first one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$KAVIO_ROOT}"
# Debug information names the folder it was built in; a cache hit from
# another checkout keeps that name, which only the debugger sees.
export CCACHE_NOHASHDIR=1

kavio_packages_build=(
  cmake ninja-build g++ ccache pkg-config lld
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase firebird-dev qt6-multimedia-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libcurl4-openssl-dev libxlsxwriter-dev libminizip-dev libfreexl-dev libqpdf-dev libfreetype-dev
  openssl python3 python3-openpyxl python3-aiosmtpd
  cups libcups2-dev printer-driver-cups-pdf poppler-utils qt6-translations-l10n
  fonts-dejavu-core fonts-dejavu-extra
  # the camera of the photo log: Qt Multimedia's GStreamer backend reads it through v4l2src
  gstreamer1.0-plugins-good
  # desktop-file-validate checks the installer's links, gio (libglib2.0-bin) starts them as GNOME does
  desktop-file-utils libglib2.0-bin
  # the help launcher and "Помощь" open the help page with xdg-open
  xdg-utils
  x11-utils python3-xdg # Setup's tests: the real xmessage window measured (on xvfb), the menu read by a parser
)

# Whether something listens on the port of 127.0.0.1.
kavio_port_busy() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# kavio_free_port NAME: a free port of 127.0.0.1 for the private server NAME.
kavio_free_port() {
  local port tries
  for tries in $(seq 1 200); do
    port=$((20000 + RANDOM % 30000))
    if ! kavio_port_busy "$port"; then
      echo "$port"
      return 0
    fi
  done
  echo "No free port for $1" >&2
  return 1
}

# kavio_stop_pid PID: stops a private server's process (TERM, then KILL
# after 5 s) and reaps it.
kavio_stop_pid() {
  local pid="$1" i
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

kavio_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages of the list that are not installed yet.
kavio_install() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    kavio_sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    kavio_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# kavio_build [target]: the whole tree, or only the named target and what it
# needs (run.sh builds the program alone, not the tests).
kavio_build() {
  local start=$SECONDS status=0
  mkdir -p "$KAVIO_BUILD"
  kavio_disk_report before
  if [ ! -f "$KAVIO_BUILD/build.ninja" ]; then
    cmake -S "$KAVIO_ROOT" -B "$KAVIO_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$KAVIO_BUILD" -j "$(nproc)" ${1:+--target "$1"} || status=$?
  echo "Build took $((SECONDS - start)) s"
  kavio_disk_report after
  return $status
}

# The whole build with its test programs takes about 5 GB. The free space of
# the build folder's disk is told before and after it, so that a build that
# ran out of disk is told apart from one that failed.
kavio_disk_report() {
  local free
  free=$(df -Pm "$KAVIO_BUILD" 2>/dev/null | awk 'NR == 2 { print $4 }')
  [ -n "$free" ] || return 0
  echo "Free disk for the build $1 it: $free MB"
  if [ "$1" = before ] && [ "$free" -lt 6000 ]; then
    echo "Warning: a whole build needs about 5000 MB; $free MB are free" >&2
  fi
}
