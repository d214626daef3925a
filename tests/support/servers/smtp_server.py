#!/usr/bin/python3
"""Loopback SMTP server for the tests, on Debian's aiosmtpd.

Usage: smtp_server.py STORE [--user NAME --password WORD] [--tls CERT KEY] [--refuse-recipients]
Listens on 127.0.0.1 at a free port and prints "PORT <n>" on its first line. With --user, mail is
taken only after a login with that name and password (LOGIN or PLAIN); with --tls, STARTTLS is
offered. Each message accepted is read back with Python's own mail parser and stored under
STORE/<n>/ (n = 1, 2, ...), the folder appearing whole once the message is in:
  raw               the message as received
  envelope          MAIL FROM and RCPT TO addresses, one a line
  session           "tls=0|1" and "login=<name>" lines
  subject, from, to, reply-to, date, content-type   the decoded headers ("" when absent)
  body              the text part's bytes after base64
  attachment-<i>, attachment-<i>.name   each attachment's bytes and file name, i = 1, 2, ...
"""
import argparse
import asyncio
import email
import email.policy
import logging
import os
import ssl
import tempfile

from aiosmtpd.smtp import SMTP, AuthResult

parser = argparse.ArgumentParser()
parser.add_argument('store')
parser.add_argument('--user')
parser.add_argument('--password')
parser.add_argument('--tls', nargs=2)
parser.add_argument('--refuse-recipients', action='store_true')
options = parser.parse_args()


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))


class Authenticator:
    def __call__(self, server, session, envelope, mechanism, auth_data):
        good = auth_data.login == options.user.encode() and auth_data.password == options.password.encode()
        return AuthResult(success=good, handled=False, auth_data=auth_data if good else None)


class Store:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if options.refuse_recipients:
            return '550 5.1.1 no such mailbox'
        envelope.rcpt_tos.append(address)
        return '250 OK'

    async def handle_DATA(self, server, session, envelope):
        Store.count += 1
        raw = envelope.original_content
        folder = tempfile.mkdtemp(dir=options.store, prefix='.incoming-')
        write(folder, 'raw', raw)
        write(folder, 'envelope', '\n'.join([envelope.mail_from] + envelope.rcpt_tos) + '\n')
        login = session.auth_data.login.decode() if session.auth_data is not None else ''
        write(folder, 'session', 'tls=%d\nlogin=%s\n' % (1 if session.ssl else 0, login))
        message = email.message_from_bytes(raw, policy=email.policy.default)
        for header in ('subject', 'from', 'to', 'reply-to', 'date', 'content-type'):
            write(folder, header, str(message[header]) if message[header] is not None else '')
        text = message.get_body(preferencelist=('plain',))
        write(folder, 'body', text.get_payload(decode=True) if text is not None else b'')
        for i, part in enumerate(message.iter_attachments(), 1):
            write(folder, 'attachment-%d' % i, part.get_payload(decode=True))
            write(folder, 'attachment-%d.name' % i, part.get_filename() or '')
        os.rename(folder, os.path.join(options.store, str(Store.count)))
        return '250 Message accepted'


def factory():
    context = None
    if options.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(options.tls[0], options.tls[1])
    return SMTP(Store(), hostname='loopback.test', tls_context=context,
                authenticator=Authenticator() if options.user else None,
                auth_required=bool(options.user), auth_require_tls=False)


# A client that gives up on an untrusted certificate is expected here, not news.
logging.getLogger('mail.log').setLevel(logging.CRITICAL)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, '127.0.0.1', 0)
    print('PORT', server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
