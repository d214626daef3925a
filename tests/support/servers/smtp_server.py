#!/usr/bin/python3
"""Loopback SMTP server for the tests, on Debian's aiosmtpd.

Usage: smtp_server.py STORE [--user NAME --password WORD] [--tls CERT KEY | --smtps CERT KEY]
                      [--refuse-recipients]
Listens on 127.0.0.1 at a free port and prints "PORT <n>" on its first line. With --user, mail is
taken only after a login with that name and password (LOGIN or PLAIN), which is offered also without
TLS; with --tls, STARTTLS is offered; with --smtps, TLS starts with the connection. The first word of
every command a client sends is appended to STORE/.commands, one a line. Each message accepted is
read back with Python's own mail parser and stored under STORE/<n>/ (n = 1, 2, ...), the folder
appearing whole once the message is in:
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
parser.add_argument('--smtps', nargs=2)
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
        secure = session.ssl is not None or server.transport.get_extra_info('sslcontext') is not None
        write(folder, 'session', 'tls=%d\nlogin=%s\n' % (1 if secure else 0, login))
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


def tls_context(files):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(files[0], files[1])
    return context


class RecordingSMTP(SMTP):
    """Notes the verb of every command before it is handled (the login's data is never kept)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        for verb, method in list(self._smtp_methods.items()):
            self._smtp_methods[verb] = self._recorded(verb, method)

    @staticmethod
    def _recorded(verb, method):
        async def handle(arg):
            with open(os.path.join(options.store, '.commands'), 'a') as f:
                f.write(verb + '\n')
            return await method(arg)
        return handle


def factory():
    return RecordingSMTP(Store(), hostname='loopback.test',
                         tls_context=tls_context(options.tls) if options.tls else None,
                         authenticator=Authenticator() if options.user else None,
                         auth_required=bool(options.user), auth_require_tls=False)


# A client that gives up on an untrusted certificate is expected here, not news.
logging.getLogger('mail.log').setLevel(logging.CRITICAL)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(factory, '127.0.0.1', 0,
                                      ssl=tls_context(options.smtps) if options.smtps else None)
    print('PORT', server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


asyncio.run(main())
