#!/usr/bin/env python3
"""Prints an e-mail message as JSON, decoded the way a mail reader decodes it:
the headers (raw and decoded), the text body with its charset, and each
attachment's file name, type and content (base64)."""
import base64
import email
import email.policy
import json
import sys


def main(path):
    with open(path, "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=email.policy.default)
    out = {"raw_headers": {k: v for k, v in email.message_from_bytes(raw).items()},
           "subject": str(msg["subject"]), "from_name": msg["from"].addresses[0].display_name,
           "from_addr": msg["from"].addresses[0].addr_spec,
           "to": [a.addr_spec for a in msg["to"].addresses], "attachments": []}
    for part in msg.walk():
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment":
            out["attachments"].append({"name": part.get_filename(), "type": part.get_content_type(),
                                       "data": base64.b64encode(part.get_payload(decode=True)).decode()})
        elif part.get_content_type() == "text/plain":
            out["charset"] = part.get_content_charset()
            out["body_bytes"] = base64.b64encode(part.get_payload(decode=True)).decode()
            out["body"] = part.get_content()
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
