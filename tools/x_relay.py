#!/usr/bin/env python3
"""x_relay.py: relays X connections made to a display of its own to the local display in
$DISPLAY, as `ssh -X` or a container sharing the host's X socket does: the X server sees the
relay, not the program, at the other end of every connection. Takes the first free display
number from 600 on (its lock file and socket, as an X server takes them), prints it once it
listens and runs until SIGTERM, which removes both."""
import os, signal, socket, sys, threading

SOCKETS = '/tmp/.X11-unix'


def pump(source, sink):
    try:
        while data := source.recv(65536):
            sink.sendall(data)
    except OSError:
        pass
    # Either side gone ends the connection both ways.
    for s in (source, sink):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def serve(client, upstream):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.connect(upstream)
    except OSError:
        client.close()
        server.close()
        return
    back = threading.Thread(target=pump, args=(server, client), daemon=True)
    back.start()
    pump(client, server)
    back.join()
    client.close()
    server.close()


def take_display():
    """The first free display number: its lock file made exclusively, then its socket bound."""
    for number in range(600, 1000):
        lock = f'/tmp/.X{number}-lock'
        try:
            fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(fd, b'%10d\n' % os.getpid())
        os.close(fd)
        path = f'{SOCKETS}/X{number}'
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            listener.bind(path)
        except OSError:
            listener.close()
            os.unlink(lock)
            continue
        return number, lock, path, listener
    sys.exit('x_relay: no free display number')


def main():
    upstream = os.environ['DISPLAY'].split(':')[1].split('.')[0]
    upstream = f'{SOCKETS}/X{upstream}'
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    number, lock, path, listener = take_display()
    try:
        listener.listen(16)
        print(number, flush=True)
        while True:
            client, _ = listener.accept()
            threading.Thread(target=serve, args=(client, upstream), daemon=True).start()
    finally:
        listener.close()
        os.unlink(path)
        os.unlink(lock)


if __name__ == '__main__':
    main()
