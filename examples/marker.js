// A JavaScript page: opens the example amplifier amp.s2p, puts a marker on
// S21 at 2 GHz and prints the marker's value in the Output list, the value
// its box on the chart shows.
// Open this file (File > Open), press F9 and choose amp.s2p (in this
// folder) in the dialog that opens. Any frequency will do in AddX: between
// two points of the data the marker reads S21 between them, and beyond the
// data the script says so.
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
  var curve = chart.Curves.Items(s21);
  var v = MarkerValue(curve, marker.Freq);
  if (v)
    Trellin.Print("S21 at " + marker.Freq + " GHz: " + v.db.toFixed(3) + " dB, " + v.deg.toFixed(2) + " degrees");
  else
    Trellin.Print("S21 at " + marker.Freq + " GHz: outside the data (" + curve.Points(0).Freq + " to " +
                  curve.Points(curve.PointCount - 1).Freq + " GHz)");
}

// The curve's value at frequency f as a marker reads it, in dB and degrees:
// a point's own value at its frequency; between two points the magnitude
// and the angle each along a straight line, the angle the shorter way
// round. null when f lies outside the data.
function MarkerValue(curve, f) {
  var n = curve.PointCount;
  if (n == 0 || f < curve.Points(0).Freq || f > curve.Points(n - 1).Freq)
    return null;
  var i = 0;
  while (curve.Points(i).Freq < f)
    i++;
  var hi = Trellin.UVtoDB(curve.Points(i));
  if (curve.Points(i).Freq == f)
    return { db: hi.re, deg: hi.im };
  var lo = Trellin.UVtoDB(curve.Points(i - 1));
  var f1 = curve.Points(i - 1).Freq, f2 = curve.Points(i).Freq;
  var t = (f - f1) / (f2 - f1);
  var a = lo.im, b = hi.im;
  if (b - a > 180)
    a += 360;
  if (a - b > 180)
    b += 360;
  var mag = (1 - t) * Math.pow(10, lo.re / 20) + t * Math.pow(10, hi.re / 20);
  var deg = (1 - t) * a + t * b;
  if (deg > 180)
    deg -= 360;
  return { db: 20 * Math.log10(mag), deg: deg };
}
