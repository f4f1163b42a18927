// A JavaScript page: opens the example amplifier amp.s2p on its Log Mag
// view, puts a marker on S21 at 2 GHz and prints the marker's value in the
// Output list: in dB, the value its box on that view shows, with the angle
// in degrees that the Phase view's box shows.
// Open this file (File > Open), press F9 and choose amp.s2p (in this
// folder) in the dialog that opens. Any frequency will do in f: between two
// points of the data the marker reads S21 between them; beyond the data the
// program places no marker (it refuses one there) and the script says so.
var LOG_MAG = 3; // a Smith page's views: 0 Zsmith, 1 Ysmith, 2 Polar, 3 Log Mag, ...

function Main() {
  var f = 2; // GHz
  var dlg = Trellin.OpenDlg;
  dlg.Title = "Open the example amplifier";
  dlg.Filter = "Touchstone files (*.s2p)|*.s2p";
  dlg.filename = "amp.s2p";
  if (!dlg.Execute())
    return;
  Trellin.Open(dlg.filename);
  var chart = Trellin.Charts.ActiveChart;
  chart.View = LOG_MAG;
  var s21 = chart.FindCurve("S[2,1]");
  var curve = chart.Curves.Items(s21);
  var v = MarkerValue(curve, f);
  if (!v) {
    Trellin.Print("S21 at " + f + " GHz: outside the data (" + curve.Points(0).Freq + " to " +
                  curve.Points(curve.PointCount - 1).Freq + " GHz)");
    return;
  }
  var marker = chart.Markers.AddX(s21, f);
  chart.Paint();
  Trellin.Print("S21 at " + marker.Freq + " GHz: " + v.db.toFixed(3) + " dB, " + v.deg.toFixed(2) + " degrees");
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
