#!/usr/bin/env python3
"""close_window.py TITLE [SECONDS]: asks the X window named TITLE to close, as a window manager's
close button does (a WM_DELETE_WINDOW message). Waits up to SECONDS (default 10) for the window
to appear. Exit code 1 when it never does. Needs only libX11."""
import ctypes, ctypes.util, sys, time

x = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11') or 'libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('l', ctypes.c_long * 5), ('pad', ctypes.c_long * 24)]


def find(dpy, window, title):
    name = ctypes.c_char_p()
    if x.XFetchName(dpy, window, ctypes.byref(name)) and name.value:
        found = name.value.decode(errors='replace') == title
        x.XFree(name)
        if found:
            return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not x.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        return None
    kids = [children[i] for i in range(count.value)]
    if children:
        x.XFree(children)
    for k in kids:
        w = find(dpy, k, title)
        if w:
            return w
    return None


def main():
    title = sys.argv[1]
    wait = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    dpy = x.XOpenDisplay(None)
    if not dpy:
        print('close_window: no X display', file=sys.stderr)
        return 1
    end = time.time() + wait
    window = None
    while window is None and time.time() < end:
        window = find(dpy, x.XDefaultRootWindow(dpy), title)
        if window is None:
            time.sleep(0.1)
    if window is None:
        print(f'close_window: no window named "{title}"', file=sys.stderr)
        return 1
    e = ClientMessage()
    e.type = 33  # ClientMessage
    e.send_event = 1
    e.window = window
    e.message_type = x.XInternAtom(dpy, b'WM_PROTOCOLS', 0)
    e.format = 32
    e.l[0] = x.XInternAtom(dpy, b'WM_DELETE_WINDOW', 0)
    e.l[1] = 0  # CurrentTime
    x.XSendEvent(dpy, window, 0, 0, ctypes.byref(e))
    x.XFlush(dpy)
    x.XCloseDisplay(dpy)
    return 0


sys.exit(main())
