#!/usr/bin/python3
# desktop_bus.py ROLE LOG - a stand-in for a desktop's service on the D-Bus
# bus that DBUS_STARTER_ADDRESS names, as a desktop session has it, for
# as long as it runs; each call it answers is a line of LOG.
#
#   logind       org.freedesktop.login1 on the system bus: Manager.Inhibit
#                (what xscreensaver-systemd asks for, a sleep inhibitor)
#                answers with a file descriptor, as logind does, and the
#                line "Inhibit WHAT WHO WHY MODE"
#   screensaver  org.freedesktop.ScreenSaver on the session bus, as a
#                desktop's screen saver offers it: Inhibit answers with a
#                cookie, "Inhibit COOKIE SENDER APPLICATION REASON";
#                UnInhibit "UnInhibit COOKIE"; and a caller that leaves the
#                bus holding one, "Gone COOKIE"
#
# Prints "ready" on standard output once it owns its name.
import os
import sys

from gi.repository import Gio, GLib

ROLES = {
    "logind": ("org.freedesktop.login1", "/org/freedesktop/login1", """
<node><interface name="org.freedesktop.login1.Manager">
  <method name="Inhibit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="h" direction="out"/>
  </method>
</interface></node>"""),
    "screensaver": ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", """
<node><interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="u" direction="out"/>
  </method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface></node>"""),
}

role, log_path = sys.argv[1], sys.argv[2]
name, path, xml = ROLES[role]
log = open(log_path, "a", buffering=1)
held = {}  # cookie: the unique name of the caller that holds it
cookies = iter(range(1, 1 << 31))
loop = GLib.MainLoop()


def call(conn, sender, obj, iface, method, args, invocation):
    if method == "Inhibit" and role == "logind":
        log.write("Inhibit %s\n" % " ".join(args.unpack()))
        # The inhibitor is held as long as the caller keeps its end of a pipe.
        ours, theirs = os.pipe()
        fds = Gio.UnixFDList.new_from_array([theirs])
        invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (0,)), fds)
        os.close(ours)
    elif method == "Inhibit":
        cookie = next(cookies)
        held[cookie] = sender
        log.write("Inhibit %d %s %s %s\n" % ((cookie, sender) + args.unpack()))
        invocation.return_value(GLib.Variant("(u)", (cookie,)))
    else:
        (cookie,) = args.unpack()
        held.pop(cookie, None)
        log.write("UnInhibit %d\n" % cookie)
        invocation.return_value(None)


def owner_changed(conn, sender, obj, iface, signal, args):
    gone, _, new = args.unpack()
    if new:
        return
    for cookie in [c for c, s in held.items() if s == gone]:
        del held[cookie]
        log.write("Gone %d\n" % cookie)


def acquired(conn, _name):
    print("ready", flush=True)


def lost(conn, _name):
    sys.exit("cannot own %s" % name)


conn = Gio.DBusConnection.new_for_address_sync(
    os.environ["DBUS_STARTER_ADDRESS"],
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
    None, None)
node = Gio.DBusNodeInfo.new_for_xml(xml)
conn.register_object(path, node.interfaces[0], call, None, None)
conn.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                      "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE, owner_changed)
Gio.bus_own_name_on_connection(conn, name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, acquired, lost)
loop.run()
