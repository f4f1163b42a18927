// A JavaScript page: opens the example amplifier amp.s2p, puts a marker on
// S21 at 2 GHz and prints the marker's value in the Output list.
// Open this file (File > Open), press F9 and choose amp.s2p (in this
// folder) in the dialog that opens.
function Main() {
  var dlg = Trellin.OpenDlg;
  dlg.Title = "Open the example amplifier";
  dlg.Filter = "Touchstone files (*.s2p)|*.s2p";
  dlg.filename = "amp.s2p";
  if (!dlg.Execute())
    return;
  Trellin.Open(dlg.filename);
  var chart = Trellin.Charts.ActiveChart;
  var s21 = chart.FindCurve("S[2,1]");
  var marker = chart.Markers.AddX(s21, 2);
  chart.Paint();
  // The marker's value: the point of its curve at its frequency, in dB and degrees.
  var curve = chart.Curves.Items(s21);
  var point = null;
  for (var i = 0; i < curve.PointCount; i++) {
    point = curve.Points(i);
    if (point.Freq == marker.Freq)
      break;
  }
  var db = Trellin.UVtoDB(point);
  Trellin.Print("S21 at " + marker.Freq + " GHz: " + db.re.toFixed(3) + " dB, " +
                db.im.toFixed(2) + " degrees");
}
