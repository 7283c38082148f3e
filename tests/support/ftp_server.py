# SPDX-License-Identifier: MIT
"""An FTP server on 127.0.0.1 for the upload tests, with the faults they need.

Usage: ftp_server.py ROOT MODE CERTFILE COMMANDS
Prints the port it listens on, then serves until killed. The one login is "obs" with the
password "secret", its folder ROOT. Each command the server receives is appended by its name
(USER, PASS, AUTH...) to the file COMMANDS, a line each; "-" for none. MODE:
  good      an ordinary server
  norename  refuses RNFR and RNTO, as some servers do
  vanish    ends the whole process once the first bytes of a file have come in
  silent    takes the connection and never says a word
  full      every file's write fails as on a full disk
  tls       offers AUTH TLS with the certificate (and key) in CERTFILE ("-" in other modes)
  slow      an ordinary server that waits a quarter of a second before each answer
"""
import errno
import logging
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def announce(port):
    print(port, flush=True)


def silent():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    announce(listener.getsockname()[1])
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


class FailingFile:
    """A file being stored whose every write calls the failure instead."""

    def __init__(self, real, failure):
        self.real = real
        self.name = real.name
        self.closed = False
        self.failure = failure

    def write(self, data):
        self.failure()

    def close(self):
        self.closed = True
        self.real.close()


def failing_writes(failure):
    """A file system of the server whose files being stored fail so."""

    class FailingWrites(AbstractedFS):
        def open(self, filename, mode):
            opened = super().open(filename, mode)
            return FailingFile(opened, failure) if "w" in mode else opened

    return FailingWrites


def disk_full():
    raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))


def vanish():
    os._exit(0)


def main():
    logging.basicConfig(level=logging.ERROR)
    root, mode = sys.argv[1], sys.argv[2]
    if mode == "silent":
        silent()
        return
    authorizer = DummyAuthorizer()
    authorizer.add_user("obs", "secret", root, perm="elradfmwMT")
    handler = FTPHandler
    if mode == "tls":
        from pyftpdlib.handlers import TLS_FTPHandler
        handler = TLS_FTPHandler
        handler.certfile = sys.argv[3]
        # libcurl shakes hands on the data connection as soon as it is made, before the
        # transfer's command; pyftpdlib 1.5.7 takes a data connection readable that early for
        # one the client closed and closes it, unless the handshake is let through.
        from pyftpdlib.handlers import TLS_DTPHandler
        idle = TLS_DTPHandler.readable

        def handshaking(self):
            return self._ssl_accepting or idle(self)
        TLS_DTPHandler.readable = handshaking
    commands = sys.argv[4]
    if commands != "-":
        take = handler.pre_process_command

        def logged(self, line, command, argument):
            with open(commands, "a") as log:
                print(command, file=log)
            take(self, line, command, argument)
        handler.pre_process_command = logged
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.1
    if mode == "norename":
        def refuse(self, path):
            self.respond("550 Renaming is not allowed here.")
        handler.ftp_RNFR = refuse
        handler.ftp_RNTO = refuse
    elif mode == "slow":
        answer = handler.respond

        def slowly(self, *arguments, **named):
            time.sleep(0.25)
            answer(self, *arguments, **named)
        handler.respond = slowly
    elif mode == "full":
        handler.abstracted_fs = failing_writes(disk_full)
    elif mode == "vanish":
        handler.abstracted_fs = failing_writes(vanish)
    server = FTPServer(("127.0.0.1", 0), handler)
    announce(server.address[1])
    server.serve_forever()


main()
