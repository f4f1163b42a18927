' A VBScript page: opens the example amplifier amp.s2p on its Log Mag view,
' puts a marker on S21 at 2 GHz and prints the marker's value in the Output
' list: in dB, the value its box on that view shows, with the angle in
' degrees that the Phase view's box shows.
' Open this file (File > Open), press F9 and choose amp.s2p (in this
' folder) in the dialog that opens. Any frequency will do in f: between two
' points of the data the marker reads S21 between them; beyond the data the
' program places no marker (it refuses one there) and the script says so.
Option Explicit

Const LogMag = 3 ' a Smith page's views: 0 Zsmith, 1 Ysmith, 2 Polar, 3 Log Mag, ...

Sub Main
  Dim chart, s21, marker, curve, db, deg, f
  f = 2 ' GHz
  OpenDlg.Title = "Open the example amplifier"
  OpenDlg.Filter = "Touchstone files (*.s2p)|*.s2p"
  OpenDlg.filename = "amp.s2p"
  If Not OpenDlg.Execute Then Exit Sub
  Open OpenDlg.filename
  Set chart = Charts.ActiveChart
  chart.View = LogMag
  s21 = chart.FindCurve("S[2,1]")
  Set curve = chart.Curves.Items(s21)
  If Not MarkerValue(curve, f, db, deg) Then
    Print "S21 at " & f & " GHz: outside the data (" & curve.Points(0).Freq & " to " & _
          curve.Points(curve.PointCount - 1).Freq & " GHz)"
    Exit Sub
  End If
  Set marker = chart.Markers.AddX(s21, f)
  chart.Paint
  Print "S21 at " & marker.Freq & " GHz: " & FormatNumber(db, 3) & " dB, " & FormatNumber(deg, 2) & " degrees"
End Sub

' The curve's value at frequency f as a marker reads it, in dB and degrees:
' a point's own value at its frequency; between two points the magnitude
' and the angle each along a straight line, the angle the shorter way
' round. False when f lies outside the data.
Function MarkerValue(curve, f, db, deg)
  Dim n, i, lo, hi, t, a, b, mag
  MarkerValue = False
  n = curve.PointCount
  If n = 0 Then Exit Function
  If f < curve.Points(0).Freq Or f > curve.Points(n - 1).Freq Then Exit Function
  i = 0
  Do While curve.Points(i).Freq < f
    i = i + 1
  Loop
  Set hi = UVtoDB(curve.Points(i))
  db = hi.re
  deg = hi.im
  If curve.Points(i).Freq > f Then
    Set lo = UVtoDB(curve.Points(i - 1))
    t = (f - curve.Points(i - 1).Freq) / (curve.Points(i).Freq - curve.Points(i - 1).Freq)
    a = lo.im
    b = hi.im
    If b - a > 180 Then a = a + 360
    If a - b > 180 Then b = b + 360
    mag = (1 - t) * 10 ^ (lo.re / 20) + t * 10 ^ (hi.re / 20)
    db = 20 * Log(mag) / Log(10)
    deg = (1 - t) * a + t * b
    If deg > 180 Then deg = deg - 360
  End If
  MarkerValue = True
End Function
