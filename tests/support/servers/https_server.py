#!/usr/bin/python3
"""Loopback HTTPS server for the tests, on Python's own http.server.

Usage: https_server.py CERT KEY
Listens on 127.0.0.1 at a free port with TLS and prints "PORT <n>" on its first line. GET
/redirect?to=ADDRESS answers 302 with Location ADDRESS (percent-decoded); any other path answers
200 with the body "secure:" + the path.
"""
import http.server
import ssl
import sys
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        address = urllib.parse.urlsplit(self.path)
        if address.path == '/redirect':
            target = urllib.parse.parse_qs(address.query).get('to', [''])[0]
            self.send_response(302)
            self.send_header('Location', target)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        body = ('secure:' + self.path).encode()
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print('PORT', server.server_address[1], flush=True)
server.serve_forever()
