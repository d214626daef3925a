#!/usr/bin/python3
"""Loopback HTTP server for the tests.

Usage: http_server.py ROOT
Serves the files under ROOT on 127.0.0.1 at a free port and prints "PORT <n>" on its first line.
Besides plain files:
  /unsized/NAME     the file without a Content-Length (the size is unknown until the end)
  /truncated/NAME   announces the file's size, sends half of it and closes the connection
  /redirect/NAME    a 302 to /NAME
  /stall/N          announces 1,000,000 bytes, sends N of them, then says nothing more
"""
import os
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ROOT = os.path.abspath(sys.argv[1])


class Handler(BaseHTTPRequestHandler):
    def log_message(self, format, *args):
        pass

    def read_file(self, name):
        path = os.path.abspath(os.path.join(ROOT, name))
        if not path.startswith(ROOT + os.sep) or not os.path.isfile(path):
            return None
        with open(path, 'rb') as f:
            return f.read()

    def not_found(self):
        self.send_response(404)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def do_GET(self):
        parts = self.path.lstrip('/').split('/', 1)
        kind, rest = (parts[0], parts[1]) if len(parts) == 2 else ('', parts[0])
        if kind == 'stall':
            self.send_response(200)
            self.send_header('Content-Length', '1000000')
            self.end_headers()
            self.wfile.write(b'x' * int(rest))
            self.wfile.flush()
            time.sleep(600)
            return
        if kind == 'redirect':
            self.send_response(302)
            self.send_header('Location', '/' + rest)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if kind not in ('unsized', 'truncated'):
            rest = self.path.lstrip('/')
        data = self.read_file(rest)
        if data is None:
            self.not_found()
            return
        self.send_response(200)
        self.send_header('Content-Type', 'application/octet-stream')
        if kind != 'unsized':
            self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if kind == 'truncated':
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(data)


server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
server.daemon_threads = True
print('PORT', server.server_address[1], flush=True)
server.serve_forever()
