"""A small HTTP server for the tests, on 127.0.0.1 and a free port.

Each connection's request bytes are written to <root>/request-<n>.bin. The
answer is chosen by the test in <root>/mode before the request, with the
body in <root>/body:
  file     200 with Content-Length
  404      a 404 page
  close    closes without sending anything
  chunked  200 with Transfer-Encoding: chunked, chunks of 7 bytes
  pieces   200, the whole answer sent in pieces of 9 bytes, 20 ms apart
  slow     200, the first half, a pause of 3 s, then the rest
  held     200, the first half, then the rest once <root>/held is gone (it
           is made when the answer is held; at most 10 s)
The listening port is printed as "PORT <n>" on the first line.
"""
import os
import socket
import socketserver
import sys
import threading
import time

root = sys.argv[1]
lock = threading.Lock()
counter = [0]


def read(name, default=b""):
    try:
        with open(os.path.join(root, name), "rb") as f:
            return f.read()
    except OSError:
        return default


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        s = self.request
        s.settimeout(10)
        data = b""
        try:
            while b"\r\n\r\n" not in data:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
        except OSError:
            pass
        with lock:
            counter[0] += 1
            n = counter[0]
        with open(os.path.join(root, "request-%d.bin" % n), "wb") as f:
            f.write(data)
        mode = read("mode", b"file").decode().strip()
        body = read("body")
        try:
            self.answer(s, mode, body)
        except OSError:
            pass

    def answer(self, s, mode, body):
        ok = b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
        if mode == "close":
            return
        if mode == "404":
            page = b"<html><head><title>404 Not Found</title></head><body>Not Found</body></html>\r\n"
            s.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                      b"Connection: close\r\n\r\n" % len(page) + page)
        elif mode == "chunked":
            out = ok + b"Transfer-Encoding: chunked\r\n\r\n"
            for i in range(0, len(body), 7):
                piece = body[i:i + 7]
                out += b"%x\r\n" % len(piece) + piece + b"\r\n"
            s.sendall(out + b"0\r\n\r\n")
        elif mode == "pieces":
            whole = ok + b"Content-Length: %d\r\n\r\n" % len(body) + body
            for i in range(0, len(whole), 9):
                s.sendall(whole[i:i + 9])
                time.sleep(0.02)
        elif mode == "held":
            whole = ok + b"Content-Length: %d\r\n\r\n" % len(body) + body
            half = len(whole) // 2
            s.sendall(whole[:half])
            marker = os.path.join(root, "held")
            open(marker, "wb").close()
            waited = 0.0
            while os.path.exists(marker) and waited < 10:
                time.sleep(0.02)
                waited += 0.02
            s.sendall(whole[half:])
        elif mode == "slow":
            whole = ok + b"Content-Length: %d\r\n\r\n" % len(body) + body
            half = len(whole) // 2
            s.sendall(whole[:half])
            time.sleep(3)
            s.sendall(whole[half:])
        else:
            s.sendall(ok + b"Content-Length: %d\r\n\r\n" % len(body) + body)
        s.shutdown(socket.SHUT_WR)


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
