#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""An rtl_tcp server of the tests' own on 127.0.0.1: greets as a dongle's server does, logs the
commands it is sent and streams a recording of 8-bit unsigned I/Q pairs, with the faults a test
asks for. Prints its port on the first line of its output, then serves one client after
another, each from where the last one left the recording.

  rtl_tcp_server.py RECORDING [--tuner N] [--greeting TEXT] [--log FILE] [--rate SAMPLES_A_SECOND]
                    [--drop-at BYTE] [--stall-at BYTE] [--loop] [--commands-first N]

--drop-at closes the connection when the stream reaches that byte of the recording, once;
--stall-at sends nothing more from that byte on, once, holding the connection open until the
client goes; --rate sends at that many samples a second, otherwise as fast as the client takes
them; --loop starts the recording again at its end instead of closing the connection;
--commands-first streams only once the client has sent that many commands, so that a drop or a
stall early in the stream comes after the client's tuning."""

import argparse
import socket
import struct
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("recording")
parser.add_argument("--tuner", type=int, default=5)
parser.add_argument("--gains", type=int, default=29)
parser.add_argument("--greeting", default="RTL0")
parser.add_argument("--log")
parser.add_argument("--rate", type=float)
parser.add_argument("--drop-at", type=int)
parser.add_argument("--stall-at", type=int)
parser.add_argument("--loop", action="store_true")
parser.add_argument("--commands-first", type=int, default=0)
options = parser.parse_args()

with open(options.recording, "rb") as f:
    recording = f.read()
log = open(options.log, "a", buffering=1) if options.log else None


class Connection:
    def __init__(self):
        self.gone = threading.Event()
        self.commands = 0
        self.changed = threading.Condition()


def take_commands(client, connection):
    """Logs each command as "CODE VALUE" and counts them until the client goes."""
    pending = b""
    while True:
        try:
            data = client.recv(64)
        except OSError:
            data = b""
        if not data:
            with connection.changed:
                connection.gone.set()
                connection.changed.notify_all()
            return
        pending += data
        while len(pending) >= 5:
            code, value = struct.unpack(">BI", pending[:5])
            pending = pending[5:]
            if log:
                log.write("%d %d\n" % (code, value))
            with connection.changed:
                connection.commands += 1
                connection.changed.notify_all()


listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
print(listener.getsockname()[1], flush=True)

position = 0
drop_at = options.drop_at
stall_at = options.stall_at
chunk = 16384
while True:
    client, _ = listener.accept()
    client.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 1 << 16)
    if log:
        log.write("connect\n")
    connection = Connection()
    gone = connection.gone
    threading.Thread(target=take_commands, args=(client, connection), daemon=True).start()
    try:
        client.sendall(options.greeting.encode()[:4].ljust(4, b"\0") +
                       struct.pack(">II", options.tuner, options.gains))
        with connection.changed:
            connection.changed.wait_for(
                lambda: gone.is_set() or connection.commands >= options.commands_first)
        started = time.monotonic()
        sent = 0
        while not gone.is_set():
            if position >= len(recording):
                if not options.loop:
                    break
                position = 0
            end = min(position + chunk, len(recording))
            for fault in (drop_at, stall_at):
                if fault is not None and position < fault < end:
                    end = fault
            if position == drop_at:
                drop_at = None
                break
            if position == stall_at:
                stall_at = None
                gone.wait()
                break
            if options.rate:
                early = started + sent / 2 / options.rate - time.monotonic()
                if early > 0:
                    time.sleep(early)
            client.sendall(recording[position:end])
            sent += end - position
            position = end
    except OSError:
        pass
    # The thread reading the commands holds the socket: only a shutdown ends the connection.
    try:
        client.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    client.close()
