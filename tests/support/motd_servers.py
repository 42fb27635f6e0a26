#!/usr/bin/env python3
"""Runs a command beside a local web server and a forwarding proxy, for the tests of
the message of the day's downloads.

Usage: motd_servers.py -- COMMAND [ARGS...]

Both listen on free loopback ports. The command finds them in its environment:
VANTRELL_TEST_HTTP (http://127.0.0.1:PORT, the server) and VANTRELL_TEST_PROXY
(127.0.0.1:PORT, the proxy). The server's pages:
  /motd.html   a small page          /error   status 500 with a page as its body
  /hang        accepts, never answers /proxy.pac  a PAC file naming the proxy
  /stats       what both have seen: "page=N proxied=M ntlm=K" (page: /motd.html
               requests; proxied: requests that came through the proxy; ntlm:
               proxied requests that offered NTLM proxy credentials)
The exit code is the command's; both servers are stopped when it ends.
"""

import http.server
import os
import socket
import socketserver
import subprocess
import sys
import threading

PAGE = (b"<html><head><title>t</title></head><body><h1>Vantrell news</h1>"
        b"<p>Fresh <b>bold</b> text &amp; more.</p>"
        b"<ul><li>one</li><li>two</li></ul>"
        b"<p><a href=\"http://example.test/more\">more news</a></p></body></html>")
ERROR_PAGE = b"<html><body><h1>Server trouble</h1><p>try later</p></body></html>"

counts = {"page": 0, "proxied": 0, "ntlm": 0}
lock = threading.Lock()
hanging = []  # sockets of /hang, kept open until the end


def count(name):
    with lock:
        counts[name] += 1


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class Pages(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, kind="text/html; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?")[0]
        if "://" in path:  # an absolute address: a client talking to us as a proxy
            path = "/" + path.split("://", 1)[1].split("/", 1)[-1]
        if self.headers.get("X-Via-Test-Proxy"):
            count("proxied")
        if path == "/motd.html":
            count("page")
            self.reply(200, PAGE)
        elif path == "/error":
            self.reply(500, ERROR_PAGE)
        elif path == "/hang":
            hanging.append(self.connection.dup())
            threading.Event().wait(3600)
        elif path == "/proxy.pac":
            pac = ('function FindProxyForURL(url, host) { return "PROXY %s; DIRECT"; }' % os.environ["VANTRELL_TEST_PROXY"])
            self.reply(200, pac.encode(), "application/x-ns-proxy-autoconfig")
        elif path == "/stats":
            with lock:
                text = "page=%d proxied=%d ntlm=%d" % (counts["page"], counts["proxied"], counts["ntlm"])
            self.reply(200, text.encode(), "text/plain")
        else:
            self.reply(404, b"not here")


class Proxy(http.server.BaseHTTPRequestHandler):
    """Forwards plain-HTTP GETs (absolute addresses) to their server, marking them."""

    def log_message(self, *args):
        pass

    def do_GET(self):
        auth = self.headers.get("Proxy-Authorization", "")
        if auth.startswith("NTLM "):
            with lock:
                counts["ntlm"] += 1
        rest = self.path.split("://", 1)[1]
        hostport, _, path = rest.partition("/")
        host, _, port = hostport.partition(":")
        upstream = socket.create_connection((host, int(port or 80)), timeout=30)
        request = "GET /%s HTTP/1.0\r\nHost: %s\r\nX-Via-Test-Proxy: 1\r\nConnection: close\r\n\r\n" % (path, hostport)
        upstream.sendall(request.encode())
        while True:
            data = upstream.recv(65536)
            if not data:
                break
            self.wfile.write(data)
        upstream.close()
        self.close_connection = True


def serve(handler):
    server = Server(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    if "--" not in sys.argv:
        print(__doc__)
        return 2
    command = sys.argv[sys.argv.index("--") + 1:]
    pages, proxy = serve(Pages), serve(Proxy)
    env = dict(os.environ)
    env["VANTRELL_TEST_HTTP"] = "http://127.0.0.1:%d" % pages.server_address[1]
    env["VANTRELL_TEST_PROXY"] = "127.0.0.1:%d" % proxy.server_address[1]
    os.environ["VANTRELL_TEST_PROXY"] = env["VANTRELL_TEST_PROXY"]
    try:
        return subprocess.call(command, env=env)
    finally:
        pages.shutdown()
        proxy.shutdown()
        for s in hanging:
            s.close()


if __name__ == "__main__":
    sys.exit(main())
