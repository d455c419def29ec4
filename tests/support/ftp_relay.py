#!/usr/bin/python3
"""A relay for the tests in front of an FTP server's control port, on 127.0.0.1.

Prints "PORT <n>" on stdout once it listens. Every client connection gets a
connection of its own to the server; the bytes go both ways unchanged,
except where a rule says otherwise. Passive data connections go straight to
the server (its PASV/EPSV replies name its own ports).

--rule CMD[#N],REPLY,ACTION[,SECONDS]
    Applies to the N-th time (default the first) a client sends the command
    CMD (counted over all connections), to the REPLY-th reply the server
    gives after it (1 is the first):
      hold     pass that reply on only SECONDS later
      drop     close both connections instead of passing that reply on
               (the server has carried the command out; the client never hears)
      cut      close both connections when the command comes, without
               sending it to the server
      truncate pass on only the first SECONDS bytes of that reply, then
               close both connections
--drop-after BYTES
    Close both connections once BYTES bytes of the server's replies have
    gone to the client on one connection (the reply that crosses the mark
    is cut there).
--events FILE
    Appends a line to FILE for what the relay did ("held RNTO", "released
    RNTO", "dropped RNTO", "cut RNTO", "dropped after N bytes").
"""

import argparse
import socket
import sys
import threading
import time


def lines_of(sock):
    """The lines that come from a socket, each with its line end."""
    buffer = b""
    while True:
        data = sock.recv(65536)
        if not data:
            return
        buffer += data
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            yield line + b"\n"


class Rule:
    def __init__(self, text):
        parts = text.split(",")
        command = parts[0]
        self.occurrence = 1
        if "#" in command:
            command, number = command.split("#", 1)
            self.occurrence = int(number)
        self.command = command.upper()
        self.reply = int(parts[1]) if len(parts) > 1 and parts[1] else 1
        self.action = parts[2] if len(parts) > 2 else "hold"
        self.seconds = float(parts[3]) if len(parts) > 3 else 0.0
        self.seen = 0


class Relay:
    def __init__(self, upstream, rules, drop_after, events):
        self.upstream = upstream
        self.rules = rules
        self.drop_after = drop_after
        self.events = events
        self.lock = threading.Lock()

    def note(self, text):
        if not self.events:
            return
        with self.lock:
            with open(self.events, "a") as f:
                f.write(text + "\n")

    def rule_for(self, command):
        with self.lock:
            for rule in self.rules:
                if rule.command == command:
                    rule.seen += 1
                    if rule.seen == rule.occurrence:
                        return rule
        return None

    def serve(self, client):
        try:
            server = socket.create_connection(("127.0.0.1", self.upstream))
        except OSError:
            client.close()
            return
        session = Session(self, client, server)
        threading.Thread(target=session.from_client, daemon=True).start()
        threading.Thread(target=session.from_server, daemon=True).start()


class Session:
    def __init__(self, relay, client, server):
        self.relay = relay
        self.client = client
        self.server = server
        self.lock = threading.Lock()
        self.pending = None  # [rule, replies still to pass]
        self.closed = False

    def close(self):
        with self.lock:
            if self.closed:
                return
            self.closed = True
        for s in (self.client, self.server):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def from_client(self):
        try:
            for line in lines_of(self.client):
                command = line.split(b" ", 1)[0].strip().decode("latin-1").upper()
                rule = self.relay.rule_for(command)
                if rule and rule.action == "cut":
                    self.relay.note("cut " + command)
                    break
                if rule:
                    with self.lock:
                        self.pending = [rule, rule.reply]
                self.server.sendall(line)
        except OSError:
            pass
        self.close()

    def from_server(self):
        sent = 0
        reply = []
        try:
            for line in lines_of(self.server):
                reply.append(line)
                # A reply ends with the line that has its code and a blank.
                if not (line[:3] == reply[0][:3] and line[3:4] == b" "):
                    continue
                whole = b"".join(reply)
                reply = []
                limit = self.relay.drop_after
                if 0 <= limit < sent + len(whole):
                    self.client.sendall(whole[:limit - sent])
                    self.relay.note("dropped after %d bytes" % limit)
                    break
                if not self.pass_on(whole):
                    break
                sent += len(whole)
        except OSError:
            pass
        self.close()

    def pass_on(self, whole):
        with self.lock:
            pending = self.pending
            if pending:
                pending[1] -= 1
                if pending[1] > 0:
                    pending = None
                else:
                    self.pending = None
        if pending:
            rule = pending[0]
            if rule.action == "drop":
                self.relay.note("dropped " + rule.command)
                return False
            if rule.action == "truncate":
                self.client.sendall(whole[:int(rule.seconds)])
                self.relay.note("truncated " + rule.command)
                return False
            if rule.action == "hold":
                self.relay.note("held " + rule.command)
                time.sleep(rule.seconds)
                self.relay.note("released " + rule.command)
        if self.closed:
            return False
        self.client.sendall(whole)
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--upstream", type=int, required=True)
    parser.add_argument("--rule", action="append", default=[])
    parser.add_argument("--drop-after", type=int, default=-1)
    parser.add_argument("--events", default=None)
    args = parser.parse_args()

    relay = Relay(args.upstream, [Rule(r) for r in args.rule], args.drop_after, args.events)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    sys.stdout.write("PORT %d\n" % listener.getsockname()[1])
    sys.stdout.flush()
    while True:
        client, _ = listener.accept()
        relay.serve(client)


if __name__ == "__main__":
    main()
