#!/usr/bin/env python3
"""A loopback SMTP relay for the mail tests, and a summary of what it received.

serve FOLDER      accepts AUTH LOGIN (mailrelayqz / 314927) without TLS on a free loopback
                  port, prints "listening PORT", stores each message as message-N.eml with
                  its envelope in message-N.json, and stops on SIGTERM or when stdin closes.
summarise FILE    parses a stored message with the standard email package and prints a JSON
                  summary: field names, decoded headers, decoded body or parts, parser
                  defects, and the lines beyond their limits (998 characters; 76 for a line
                  with an encoded word or parameter and for a line of encoded content).
"""
import asyncio
import hashlib
import json
import os
import signal
import sys
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = b"mailrelayqz"
PASSWORD = b"314927"


def authenticate(server, session, envelope, mechanism, auth_data):
    accepted = (mechanism == "LOGIN" and isinstance(auth_data, LoginPassword)
                and auth_data.login == USER and auth_data.password == PASSWORD)
    return AuthResult(success=accepted)


class Relay(SMTP):
    # The prompts common relays send; the client checks the second one word for word.
    AuthLoginUsernameChallenge = "Username:"
    AuthLoginPasswordChallenge = "Password:"


class Store:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, "message-%d" % self.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos}, f)
        return "250 Message accepted"


async def serve(folder):
    loop = asyncio.get_running_loop()
    handler = Store(folder)
    warnings.simplefilter("ignore")  # AUTH without TLS is what this loopback relay is for
    server = await loop.create_server(
        lambda: Relay(handler, hostname="relay.test", authenticator=authenticate,
                     auth_required=True, auth_require_tls=False),
        "127.0.0.1", 0)
    print("listening %d" % server.sockets[0].getsockname()[1], flush=True)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)

    def read_stdin():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.remove_reader(sys.stdin.fileno())
            stop.set()

    loop.add_reader(sys.stdin.fileno(), read_stdin)
    await stop.wait()
    server.close()
    await server.wait_closed()


def mailboxes(message, name):
    header = message[name]
    if header is None:
        return None
    return [[a.display_name, a.addr_spec] for a in header.addresses]


def long_lines(raw, message):
    found = [line for line in raw.split(b"\r\n")
             if len(line) > 998 or ((b"=?" in line or b"*=" in line) and len(line) > 76)]
    for part in message.walk():
        if part.is_multipart():
            continue
        if part["Content-Transfer-Encoding"] in ("quoted-printable", "base64"):
            found += [line for line in part.get_payload().splitlines() if len(line) > 76]
    return [line.decode("ascii", "replace") if isinstance(line, bytes) else line
            for line in found]


def summarise(path):
    with open(path, "rb") as f:
        raw = f.read()
    message = BytesParser(policy=policy.default).parsebytes(raw)
    defects = [repr(d) for d in message.defects]
    for name in message.keys():
        defects += ["%s: %r" % (name, d) for d in message[name].defects]
    summary = {
        "fields": list(message.keys()),
        "from": mailboxes(message, "From"),
        "to": mailboxes(message, "To"),
        "cc": mailboxes(message, "Cc"),
        "has_bcc": message["Bcc"] is not None,
        "reply_to": mailboxes(message, "Reply-To"),
        "subject": str(message["Subject"]),
        "x_mailer": str(message["X-Mailer"]),
        "date_parsed": message["Date"] is not None and message["Date"].datetime is not None,
        "transfer_encoding": message["Content-Transfer-Encoding"],
    }
    if message.is_multipart():
        parts = []
        for part in message.iter_parts():
            defects += [repr(d) for d in part.defects]
            payload = part.get_payload(decode=True)
            entry = {"content_type": part.get_content_type(), "filename": part.get_filename(),
                     "size": len(payload), "sha256": hashlib.sha256(payload).hexdigest()}
            if part.get_content_maintype() == "text":
                entry["text"] = part.get_content()
            parts.append(entry)
        summary["parts"] = parts
    else:
        # Read with the declared character set, US-ASCII when there is none.
        summary["body"] = message.get_content()
    summary["defects"] = defects
    summary["long_lines"] = long_lines(raw, message)
    json.dump(summary, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "serve":
        asyncio.run(serve(sys.argv[2]))
    elif len(sys.argv) == 3 and sys.argv[1] == "summarise":
        summarise(sys.argv[2])
    else:
        sys.exit(__doc__)
