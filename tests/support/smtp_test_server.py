#!/usr/bin/env python3
"""A loopback SMTP server for the mail tests (aiosmtpd). It listens on
127.0.0.1, either with TLS from the first byte (--mode implicit) or with
STARTTLS required (--mode starttls), accepts one login, and stores each
message it receives as <n>.eml with its envelope in <n>.json in --out.
It prints "PORT <n>" once it is listening and runs until stdin closes."""
import argparse
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "login": session.authenticated and session.auth_data.login.decode()}, f)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 OK"


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--mode", choices=["implicit", "starttls"], default="implicit")
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)

    def check(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user
              and auth_data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False, auth_data=auth_data)

    port = free_port()
    common = dict(hostname="127.0.0.1", port=port, authenticator=check, auth_required=True,
                  auth_exclude_mechanism=["CRAM-MD5"])
    if a.mode == "implicit":
        # The connection is TLS already, so logins are allowed at once.
        controller = Controller(Store(a.out), ssl_context=ctx, auth_require_tls=False, **common)
    else:
        controller = Controller(Store(a.out), tls_context=ctx, require_starttls=True,
                                auth_require_tls=True, **common)
    controller.start()
    print("PORT", port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
