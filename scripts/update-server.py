#!/usr/bin/env python3
"""A stand-in program update server on 127.0.0.1 for trying the update check.

    scripts/update-server.py PORT VERSION [INSTALLER_BYTES]

Answers the version query with "VERSION <VERSION>" and the installer request
with that many bytes of filler, each reply in one write (the program reads the
reply head and the version from its first receive).
"""
import socket
import sys


def reply(body: bytes) -> bytes:
    return b"HTTP/1.0 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body


def main() -> None:
    port = int(sys.argv[1])
    version = sys.argv[2]
    installer = bytes(i % 251 for i in range(int(sys.argv[3]) if len(sys.argv) > 3 else 2_000_000))
    with socket.create_server(("127.0.0.1", port)) as server:
        print(f"update server on 127.0.0.1:{port} offering {version}", flush=True)
        while True:
            connection, _ = server.accept()
            with connection:
                connection.settimeout(5)
                request = b""
                while b"\n\n" not in request and len(request) < 4096:
                    chunk = connection.recv(4096)
                    if not chunk:
                        break
                    request += chunk
                line = request.split(b"\n", 1)[0].decode(errors="replace")
                print(line, flush=True)
                if "_version " in line:
                    connection.sendall(reply(b"VERSION " + version.encode()))
                elif "_setup_" in line:
                    connection.sendall(reply(installer))
                else:
                    connection.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n")


if __name__ == "__main__":
    main()
