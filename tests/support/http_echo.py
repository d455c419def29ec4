#!/usr/bin/python3
"""A loopback HTTP server for the listing tests: answers each GET with the
query fields it received, each value percent-decoded to its bytes and sent
back in hex, one "KEY<TAB>HEX" line per field in the order received.
Prints its port on the first line of its output; runs until it is ended."""
import http.server
import sys
import urllib.parse


class Echo(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        query = self.path.partition("?")[2]
        lines = []
        for field in query.split("&") if query else []:
            key, _, value = field.partition("=")
            raw = urllib.parse.unquote_to_bytes(value)
            lines.append(f"{key}\t{raw.hex()}")
        body = ("\n".join(lines) + "\n").encode("ascii")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Echo)
print(server.server_address[1], flush=True)
server.serve_forever()
