#!/usr/bin/env python3
"""A Python client of the running program over D-Bus: opens the example
amplifier amp.s2p (beside this file), puts a marker on S21 at 2 GHz and
prints the marker's value.

Start Trellin3 first, then: python3 marker_client.py
Needs the D-Bus bindings of Python (Debian package python3-dbus).
"""
import os
import sys

import dbus

SERVICE = "org.vorn.Trellin3"
ROOT = "/org/vorn/Trellin3"
DISPATCH = "org.vorn.Trellin3.Dispatch"


def main():
    bus = dbus.SessionBus()
    server = dbus.Interface(bus.get_object(SERVICE, ROOT), "org.vorn.Trellin3.Server")

    def obj(path):
        return dbus.Interface(bus.get_object(SERVICE, path), DISPATCH)

    # Every member goes through Get, Put or Call with its arguments in a list.
    app = obj(server.CreateObject("Trellin3.COMTrellin"))
    amp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "amp.s2p")
    app.Call("Open", [amp])
    chart = obj(app.Get("Charts", []))
    chart = obj(chart.Get("ActiveChart", []))
    s21 = chart.Call("FindCurve", ["S[2,1]"])
    marker = obj(obj(chart.Get("Markers", [])).Call("AddX", [s21, 2.0]))
    chart.Call("Paint", [])
    # The marker's value: the point of its curve at its frequency, in dB and degrees.
    curve = obj(obj(chart.Get("Curves", [])).Get("Items", [s21]))
    freq = marker.Get("Freq", [])
    point = None
    for i in range(curve.Get("PointCount", [])):
        point = curve.Get("Points", [i])
        if obj(point).Get("Freq", []) == freq:
            break
    db = obj(app.Call("UVtoDB", [point]))
    print("S21 at %g GHz: %.3f dB, %.2f degrees" % (freq, db.Get("re", []), db.Get("im", [])))


if __name__ == "__main__":
    try:
        main()
    except dbus.exceptions.DBusException as e:
        sys.exit("Trellin3 did not answer: %s" % e.get_dbus_message())
