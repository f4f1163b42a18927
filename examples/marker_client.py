#!/usr/bin/env python3
"""A Python client of the running program over D-Bus: opens the example
amplifier amp.s2p (beside this file), shows its page on the Log Mag view,
puts a marker on S21 at 2 GHz (or at the frequency in GHz given) and prints
the marker's value in dB, the value its box on that view shows, with the
angle in degrees that the Phase view's box shows. A frequency outside the
data gets no marker (the program refuses one there) and says so.

Start Trellin3 first, then: python3 marker_client.py [GHz]
Needs the D-Bus bindings of Python (Debian package python3-dbus).
"""
import math
import os
import sys

import dbus

SERVICE = "org.vorn.Trellin3"
ROOT = "/org/vorn/Trellin3"
DISPATCH = "org.vorn.Trellin3.Dispatch"
LOG_MAG = 3  # a Smith page's views: 0 Zsmith, 1 Ysmith, 2 Polar, 3 Log Mag, ...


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
    chart.Put("View", [], LOG_MAG)
    s21 = chart.Call("FindCurve", ["S[2,1]"])
    ghz = float(sys.argv[1]) if len(sys.argv) > 1 else 2.0
    curve = obj(obj(chart.Get("Curves", [])).Get("Items", [s21]))
    points = [curve.Get("Points", [i]) for i in range(curve.Get("PointCount", []))]
    value = marker_value(obj, app, points, ghz)
    if value is None:
        first, last = obj(points[0]).Get("Freq", []), obj(points[-1]).Get("Freq", [])
        print("S21 at %g GHz: outside the data (%g to %g GHz)" % (ghz, first, last))
        return
    marker = obj(obj(chart.Get("Markers", [])).Call("AddX", [s21, ghz]))
    chart.Call("Paint", [])
    print("S21 at %g GHz: %.3f dB, %.2f degrees" % (marker.Get("Freq", []), value[0], value[1]))


def marker_value(obj, app, points, f):
    """The curve's value at frequency f as a marker reads it, in dB and
    degrees: a point's own value at its frequency; between two points the
    magnitude and the angle each along a straight line, the angle the shorter
    way round. None when f lies outside the data. obj makes the proxy of an
    object's path."""
    freqs = [obj(p).Get("Freq", []) for p in points]
    if not freqs or f < freqs[0] or f > freqs[-1]:
        return None
    i = next(k for k, x in enumerate(freqs) if x >= f)
    hi = obj(app.Call("UVtoDB", [points[i]]))
    if freqs[i] == f:
        return hi.Get("re", []), hi.Get("im", [])
    lo = obj(app.Call("UVtoDB", [points[i - 1]]))
    t = (f - freqs[i - 1]) / (freqs[i] - freqs[i - 1])
    a, b = lo.Get("im", []), hi.Get("im", [])
    if b - a > 180:
        a += 360
    if a - b > 180:
        b += 360
    mag = (1 - t) * 10 ** (lo.Get("re", []) / 20) + t * 10 ** (hi.Get("re", []) / 20)
    deg = (1 - t) * a + t * b
    if deg > 180:
        deg -= 360
    return 20 * math.log10(mag), deg

if __name__ == "__main__":
    try:
        main()
    except dbus.exceptions.DBusException as e:
        sys.exit("Trellin3 did not answer: %s" % e.get_dbus_message())
