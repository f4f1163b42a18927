' A VBScript page: opens the example amplifier amp.s2p, puts a marker on
' S21 at 2 GHz and prints the marker's value in the Output list, the value
' its box on the chart shows.
' Open this file (File > Open), press F9 and choose amp.s2p (in this
' folder) in the dialog that opens. Any frequency will do in AddX: between
' two points of the data the marker reads S21 between them, and beyond the
' data the script says so.
Option Explicit

Sub Main
  Dim chart, s21, marker, curve, db, deg
  OpenDlg.Title = "Open the example amplifier"
  OpenDlg.Filter = "Touchstone files (*.s2p)|*.s2p"
  OpenDlg.filename = "amp.s2p"
  If Not OpenDlg.Execute Then Exit Sub
  Open OpenDlg.filename
  Set chart = Charts.ActiveChart
  s21 = chart.FindCurve("S[2,1]")
  Set marker = chart.Markers.AddX(s21, 2)
  chart.Paint
  Set curve = chart.Curves.Items(s21)
  If MarkerValue(curve, marker.Freq, db, deg) Then
    Print "S21 at " & marker.Freq & " GHz: " & FormatNumber(db, 3) & " dB, " & _
          FormatNumber(deg, 2) & " degrees"
  Else
    Print "S21 at " & marker.Freq & " GHz: outside the data (" & curve.Points(0).Freq & " to " & _
          curve.Points(curve.PointCount - 1).Freq & " GHz)"
  End If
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
