#!/usr/bin/python3
"""Asks an X window to close, as a window manager does when the user presses
its close button: a WM_DELETE_WINDOW message.

    close_window.py <window id>      (hex, as xwininfo shows it)
"""
import sys

from Xlib import X, display, protocol

screen = display.Display()
window = screen.create_resource_object('window', int(sys.argv[1], 16))
protocols = screen.intern_atom('WM_PROTOCOLS')
delete = screen.intern_atom('WM_DELETE_WINDOW')
message = protocol.event.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
window.send_event(message, event_mask=X.NoEventMask)
screen.flush()
