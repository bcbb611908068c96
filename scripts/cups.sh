# A private CUPS server for the test run: its own configuration, spool,
# cache, state and log folders, a free port on 127.0.0.1 and a local socket
# of its own, and one raw printer queue on a file device, so a test prints
# by queue name and finds the job and the PDF it produced. A system CUPS
# service, if there is one, is left alone. Sourced by test.sh (after
# common.sh), not run.
#
#   kavio_cups_start   installs what is missing, starts the server and adds
#                      the queue; exports CUPS_SERVER (the server for every
#                      CUPS client, Qt included), KAVIO_CUPS_QUEUE (the queue
#                      name), KAVIO_CUPS_OUT (the file the queue prints to),
#                      KAVIO_CUPS_REJECTING and KAVIO_CUPS_STOPPED (two
#                      queues that refuse jobs: rejecting, stopped),
#                      KAVIO_CUPS_DIR and KAVIO_CUPS_PID
#   kavio_cups_stop    stops the server by its process id and removes its folder
#   kavio_cups_required  on CI (CI=true) fails, saying so, when no test queue
#                      is there: the printing tests must run on CI, so a
#                      server that did not start is a failed run, not a skip
#
# Both may be called more than once. As root the server runs its jobs as the
# user lp and takes admin requests (lpadmin) on its own local socket.

kavio_cups_packages=(cups printer-driver-cups-pdf poppler-utils)
KAVIO_CUPSD_BIN="${KAVIO_CUPSD_BIN:-/usr/sbin/cupsd}"

kavio_cups_start() {
  if [ -n "${KAVIO_CUPS_PID:-}" ] && kill -0 "$KAVIO_CUPS_PID" 2>/dev/null; then
    return 0
  fi
  kavio_install "${kavio_cups_packages[@]}"
  if [ ! -x "$KAVIO_CUPSD_BIN" ] || ! command -v lpadmin >/dev/null; then
    if kavio_on_ci; then
      echo "CUPS not found ($KAVIO_CUPSD_BIN, lpadmin): on CI the printing tests must run" >&2
      return 1
    fi
    echo "CUPS not found; printing tests will be skipped" >&2
    return 0
  fi
  local start=$SECONDS
  KAVIO_CUPS_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kavio-cups.XXXXXX")"
  # The server's job user (lp when run as root) must reach the output folder.
  chmod 755 "$KAVIO_CUPS_DIR"
  mkdir -p "$KAVIO_CUPS_DIR"/{etc/ppd,etc/ssl,spool/tmp,cache,state/certs,log,out}
  chmod 1777 "$KAVIO_CUPS_DIR/out" "$KAVIO_CUPS_DIR/spool/tmp"

  local user group system_group
  if [ "$(id -u)" -eq 0 ]; then
    user=lp
    group=lp
    system_group=root
  else
    user="$(id -un)"
    group="$(id -gn)"
    system_group="$(id -gn)"
  fi
  chown -R "$user:$group" "$KAVIO_CUPS_DIR/spool" "$KAVIO_CUPS_DIR/cache" 2>/dev/null || true

  KAVIO_CUPS_PORT="$(kavio_free_port CUPS)"
  KAVIO_CUPS_SOCKET="$KAVIO_CUPS_DIR/cups.sock"
  cat > "$KAVIO_CUPS_DIR/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$KAVIO_CUPS_PORT
Listen $KAVIO_CUPS_SOCKET
ServerName 127.0.0.1
LogLevel ${KAVIO_CUPS_LOGLEVEL:-warn}
MaxLogSize 0
Browsing Off
WebInterface No
DefaultAuthType None
DefaultEncryption Never
JobRetryLimit 0
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat > "$KAVIO_CUPS_DIR/etc/cups-files.conf" <<EOF
User $user
Group $group
SystemGroup $system_group
FileDevice Yes
Sandboxing Relaxed
ServerRoot $KAVIO_CUPS_DIR/etc
RequestRoot $KAVIO_CUPS_DIR/spool
TempDir $KAVIO_CUPS_DIR/spool/tmp
CacheDir $KAVIO_CUPS_DIR/cache
StateDir $KAVIO_CUPS_DIR/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $KAVIO_CUPS_DIR/log/access_log
ErrorLog $KAVIO_CUPS_DIR/log/error_log
PageLog $KAVIO_CUPS_DIR/log/page_log
EOF

  # Started directly (not through a shell function), so $! is the server's id.
  "$KAVIO_CUPSD_BIN" -f -c "$KAVIO_CUPS_DIR/etc/cupsd.conf" -s "$KAVIO_CUPS_DIR/etc/cups-files.conf" \
    >"$KAVIO_CUPS_DIR/log/server.log" 2>&1 &
  KAVIO_CUPS_PID=$!
  local waited=0
  while ! kavio_port_busy "$KAVIO_CUPS_PORT" || [ ! -S "$KAVIO_CUPS_SOCKET" ]; do
    if ! kill -0 "$KAVIO_CUPS_PID" 2>/dev/null || [ "$waited" -ge 100 ]; then
      echo "CUPS test server did not start:" >&2
      cat "$KAVIO_CUPS_DIR/log/server.log" "$KAVIO_CUPS_DIR/log/error_log" 2>/dev/null >&2
      kavio_cups_stop
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done

  # A PDF printer on a file: the job's PDF goes through pdftopdf (which also
  # makes the copies) into one file. A raw queue would print nothing here,
  # as a file device has no backend of its own to copy the job.
  cat > "$KAVIO_CUPS_DIR/kavio-pdf.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "KAVIOPDF.PPD"
*Manufacturer: "Kavio"
*Product: "(Kavio test printer)"
*ModelName: "Kavio PDF file"
*ShortNickName: "Kavio PDF file"
*NickName: "Kavio PDF file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsManualCopies: True
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4: "595 842"
PPD
  KAVIO_CUPS_QUEUE=kavio-test-check
  KAVIO_CUPS_OUT="$KAVIO_CUPS_DIR/out/$KAVIO_CUPS_QUEUE.pdf"
  if ! lpadmin -h "$KAVIO_CUPS_SOCKET" -p "$KAVIO_CUPS_QUEUE" -E -v "file://$KAVIO_CUPS_OUT" -P "$KAVIO_CUPS_DIR/kavio-pdf.ppd" \
      -D "Kavio test check printer" >"$KAVIO_CUPS_DIR/log/lpadmin.log" 2>&1; then
    echo "CUPS test queue could not be added:" >&2
    cat "$KAVIO_CUPS_DIR/log/lpadmin.log" >&2
    kavio_cups_stop
    return 1
  fi
  # Two queues that refuse work, as a printer someone took off line: one
  # rejects new jobs (cupsreject), one is stopped (cupsdisable).
  KAVIO_CUPS_REJECTING=kavio-test-rejecting
  KAVIO_CUPS_STOPPED=kavio-test-stopped
  local refusing
  for refusing in "$KAVIO_CUPS_REJECTING" "$KAVIO_CUPS_STOPPED"; do
    if ! lpadmin -h "$KAVIO_CUPS_SOCKET" -p "$refusing" -E -v "file://$KAVIO_CUPS_DIR/out/$refusing.pdf" \
        -P "$KAVIO_CUPS_DIR/kavio-pdf.ppd" -D "Kavio test printer off line" >>"$KAVIO_CUPS_DIR/log/lpadmin.log" 2>&1; then
      echo "CUPS test queue $refusing could not be added:" >&2
      cat "$KAVIO_CUPS_DIR/log/lpadmin.log" >&2
      kavio_cups_stop
      return 1
    fi
  done
  cupsreject -h "$KAVIO_CUPS_SOCKET" -r "paper out" "$KAVIO_CUPS_REJECTING" >>"$KAVIO_CUPS_DIR/log/lpadmin.log" 2>&1
  cupsdisable -h "$KAVIO_CUPS_SOCKET" -r "paused" "$KAVIO_CUPS_STOPPED" >>"$KAVIO_CUPS_DIR/log/lpadmin.log" 2>&1
  CUPS_SERVER="127.0.0.1:$KAVIO_CUPS_PORT"
  export KAVIO_CUPS_REJECTING KAVIO_CUPS_STOPPED
  export CUPS_SERVER KAVIO_CUPS_QUEUE KAVIO_CUPS_OUT KAVIO_CUPS_DIR KAVIO_CUPS_PID KAVIO_CUPS_PORT
  echo "CUPS test server on $CUPS_SERVER (pid $KAVIO_CUPS_PID), queue $KAVIO_CUPS_QUEUE, ready in $((SECONDS - start)) s"
}

kavio_on_ci() {
  [ -n "${CI:-}" ] && [ "${CI}" != "false" ]
}

kavio_cups_required() {
  if kavio_on_ci && [ -z "${KAVIO_CUPS_QUEUE:-}" ]; then
    echo "CI: the CUPS test server did not start; failing the run" >&2
    return 1
  fi
  return 0
}

kavio_cups_stop() {
  if [ -n "${KAVIO_CUPS_PID:-}" ]; then
    kavio_stop_pid "$KAVIO_CUPS_PID"
  fi
  if [ -n "${KAVIO_CUPS_DIR:-}" ] && [ -d "$KAVIO_CUPS_DIR" ]; then
    rm -rf "$KAVIO_CUPS_DIR"
  fi
  unset KAVIO_CUPS_REJECTING KAVIO_CUPS_STOPPED KAVIO_CUPS_PID KAVIO_CUPS_DIR KAVIO_CUPS_PORT KAVIO_CUPS_QUEUE KAVIO_CUPS_OUT KAVIO_CUPS_SOCKET CUPS_SERVER
}
