#!/usr/bin/python3
"""A small FTP server for the tests, on 127.0.0.1 only.

Serves one user whose home is the given root directory. Prints "PORT <n>"
on stdout once it listens (port 0 picks a free one). With --drop-after N it
cuts the whole session (data and control connection) as soon as a transfer
has moved N bytes, as a server that crashes mid-transfer would. --perm
gives the user's rights in pyftpdlib's letters (without "f" no rename).
With --idle-timeout S a client that sends no command for S seconds gets
"421 Control connection timed out." and its connection is closed, as busy
servers do after a few minutes.
"""

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--drop-after", type=int, default=-1)
    parser.add_argument("--log", default=None)
    parser.add_argument("--perm", default="elradfmwMT")
    parser.add_argument("--idle-timeout", type=float, default=0)
    args = parser.parse_args()

    if args.log:
        logging.basicConfig(filename=args.log, level=logging.DEBUG,
                            format="%(message)s")
    else:
        logging.basicConfig(stream=sys.stderr, level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)

    drop_after = args.drop_after

    class DroppingDTPHandler(DTPHandler):
        def _cut(self):
            self.cmd_channel.close()

        def send(self, data):
            if drop_after >= 0 and self.tot_bytes_sent + len(data) > drop_after:
                data = data[:max(0, drop_after - self.tot_bytes_sent)]
                if data:
                    DTPHandler.send(self, data)
                self._cut()
                return len(data)
            return DTPHandler.send(self, data)

        def handle_read(self):
            DTPHandler.handle_read(self)
            if drop_after >= 0 and self.tot_bytes_received >= drop_after:
                self._cut()

        handle_read_event = handle_read

    handler = FTPHandler
    handler.authorizer = authorizer
    handler.use_sendfile = False
    handler.auth_failed_timeout = 0.1
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    if args.idle_timeout > 0:
        handler.timeout = args.idle_timeout
    if drop_after >= 0:
        handler.dtp_handler = DroppingDTPHandler

    server = FTPServer(("127.0.0.1", args.port), handler)
    server.max_cons = 16
    port = server.socket.getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()
    try:
        server.serve_forever(handle_exit=True)
    finally:
        server.close_all()


if __name__ == "__main__":
    main()
