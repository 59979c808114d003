#!/usr/bin/python3
"""A small window that files can be dragged from, as from a file manager.

    drag_source.py X Y FILE...

It shows itself at X, Y (screen pixels), offers FILE... as a list of file
URIs to whatever they are dropped on, and says "ready" once it is shown. The
end-to-end tests move the mouse with xdotool to drag from it onto the
program, so the drop goes through the real X drag-and-drop protocol.
"""
import pathlib
import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('Gtk', '3.0')
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

x, y = int(sys.argv[1]), int(sys.argv[2])
uris = [pathlib.Path(path).absolute().as_uri() for path in sys.argv[3:]]

window = Gtk.Window(title='drag source')
window.set_decorated(False)
window.set_default_size(120, 120)
window.move(x, y)
area = Gtk.EventBox()
area.add(Gtk.Label(label='drag me'))
window.add(area)

area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_add_uri_targets()
area.connect('drag-data-get', lambda widget, context, data, info, time: data.set_uris(uris))


def announce(*_):
    print('ready', flush=True)
    return False


window.connect('map-event', lambda *_: GLib.timeout_add(200, announce))
window.connect('destroy', Gtk.main_quit)
window.show_all()
Gtk.main()
