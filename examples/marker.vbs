' A VBScript page: opens the example amplifier amp.s2p, puts a marker on
' S21 at 2 GHz and prints the marker's value in the Output list.
' Open this file (File > Open), press F9 and choose amp.s2p (in this
' folder) in the dialog that opens.
Option Explicit

Sub Main
  Dim chart, s21, marker, curve, point, i, db
  OpenDlg.Title = "Open the example amplifier"
  OpenDlg.Filter = "Touchstone files (*.s2p)|*.s2p"
  OpenDlg.filename = "amp.s2p"
  If Not OpenDlg.Execute Then Exit Sub
  Open OpenDlg.filename
  Set chart = Charts.ActiveChart
  s21 = chart.FindCurve("S[2,1]")
  Set marker = chart.Markers.AddX(s21, 2)
  chart.Paint
  ' The marker's value: the point of its curve at its frequency, in dB and degrees.
  Set curve = chart.Curves.Items(s21)
  For i = 0 To curve.PointCount - 1
    Set point = curve.Points(i)
    If point.Freq = marker.Freq Then Exit For
  Next
  Set db = UVtoDB(point)
  Print "S21 at " & marker.Freq & " GHz: " & FormatNumber(db.re, 3) & " dB, " & _
        FormatNumber(db.im, 2) & " degrees"
End Sub
