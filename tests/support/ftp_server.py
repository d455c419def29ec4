#!/usr/bin/python3
"""A small FTP server for the tests, on 127.0.0.1 only.

Serves one user whose home is the given root directory. Prints "PORT <n>"
on stdout once it listens (port 0 picks a free one). With --drop-after N it
cuts the whole session (data and control connection) as soon as a transfer
has moved N bytes, as a server that crashes mid-transfer would. --perm
gives the user's rights in pyftpdlib's letters (without "f" no rename).
With --idle-timeout S a client that sends no command for S seconds gets
"421 Control connection timed out." and its connection is closed, as busy
servers do after a few minutes. With --throttle B every data connection
moves at most B bytes a second each way, as a slow line would. With --hold
FILE a download or upload asked for while FILE exists is not answered (and
the server makes FILE.held to say so) until the file is removed; when FILE
names commands (such as "PASS CWD"), those are the ones held. With --home
DIR the login starts in DIR (a path under the root), as a server without a
chroot puts a user in his home directory.
"""

import argparse
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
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
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--hold", default=None)
    parser.add_argument("--home", default=None)
    args = parser.parse_args()

    if args.log:
        logging.basicConfig(filename=args.log, level=logging.DEBUG,
                            format="%(message)s")
    else:
        logging.basicConfig(stream=sys.stderr, level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm=args.perm)

    drop_after = args.drop_after
    hold = args.hold
    home = args.home

    base = DTPHandler
    if args.throttle > 0:
        class SlowDTPHandler(ThrottledDTPHandler):
            read_limit = args.throttle
            write_limit = args.throttle
        base = SlowDTPHandler

    class DroppingDTPHandler(base):
        def _cut(self):
            self.cmd_channel.close()

        def send(self, data):
            if drop_after >= 0 and self.tot_bytes_sent + len(data) > drop_after:
                data = data[:max(0, drop_after - self.tot_bytes_sent)]
                if data:
                    base.send(self, data)
                self._cut()
                return len(data)
            return base.send(self, data)

        def handle_read(self):
            base.handle_read(self)
            if drop_after >= 0 and self.tot_bytes_received >= drop_after:
                self._cut()

        handle_read_event = handle_read

    def held_commands():
        try:
            with open(hold) as f:
                return f.read().split() or ["RETR", "STOR"]
        except (OSError, TypeError):
            return []

    class HoldingFTPHandler(FTPHandler):
        """Answers the held commands only once the hold file is gone."""

        def process_command(self, cmd, *args, **kwargs):
            if cmd in held_commands():
                open(hold + ".held", "w").close()
                self.ioloop.call_later(0.02, self.process_command, cmd, *args,
                                       _errback=self.handle_error, **kwargs)
                return
            FTPHandler.process_command(self, cmd, *args, **kwargs)

        def on_login(self, username):
            if home:
                self.fs.cwd = home

    handler = HoldingFTPHandler
    handler.authorizer = authorizer
    handler.use_sendfile = False
    handler.auth_failed_timeout = 0.1
    handler.passive_ports = None
    handler.permit_foreign_addresses = False
    if args.idle_timeout > 0:
        handler.timeout = args.idle_timeout
    if drop_after >= 0:
        handler.dtp_handler = DroppingDTPHandler
    elif args.throttle > 0:
        handler.dtp_handler = base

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
