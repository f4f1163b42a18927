/*
 * Checks that charts survive being saved and loaded, that older layouts are still read, and that a
 * load which cannot finish leaves the chart as it was. Both directions go through a
 * TSmithChartPage, which points at a chart the test owns and carries the view number and the
 * load-pull flag; the name argument reports the file handled, or is emptied. FillChart supplies
 * the full chart for the round trip, while StartChart and ExpectStartChart form a before-and-after
 * pair for merge, cancel and failure tests. Older and broken layouts come from fixture files, and
 * the remaining inputs are written into temporary directories that vanish with the test.
 */
#include "charts/SmithChart.h"
#include "chartfiles/SmithChartFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// TRELLIN_FIXTURES must be a string literal macro, because it is joined to "/data/" at compile
// time. The name is read as Latin-1, so fixture names should stay plain ASCII.
QString Fixture(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/data/") + QString::fromLatin1(name); }

// Writes the lines with CR LF between them and one more CR LF after the last, in UTF-8, and
// returns the full path. An existing file of that name is replaced, since WriteOnly truncates. The
// QFile destructor flushes and closes, so the file is complete once the path is returned.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QStringList &lines)
{
    const QString fn = dir.filePath(name);
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((lines.join("\r\n") + "\r\n").toUtf8());
    return fn;
}

QString ReadText(const QString &fn)
{
    // Opened without QIODevice::Text, so CR LF is not folded to LF. The tests that look for "\r\n"
    // in the result depend on that.
    QFile f(fn);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

// A chart holding one of everything the file keeps.
void FillChart(TSmithChart &ch)
{
    // The values mostly differ from one another and between left and right, so a reader that mixes
    // up two fields fails the round trip instead of passing by luck. A value changed here has to
    // be changed in the expectations of that test too, as most of them are spelled out there.
    ch.SetTitle("Amplifier");
    ch.SetLeftTitle("|S21|");
    ch.SetRightTitle("Angle");
    ch.SetXTitle("Frequency");
    ch.LeftUnits = "dB";
    ch.RightUnits = "deg";
    ch.XUnits = "GHz";
    // The embedded double quotes are the one thing here that does not come back unchanged: they
    // are read back as apostrophes.
    ch.Comments = QStringList{"first comment", "second \"quoted\" comment"};
    ch.Impedance = 75;
    ch.GridType = 2;
    ch.LineWidth = 3;
    ch.SetLYmin(-35);
    ch.SetLYmax(5);
    ch.SetRYmin(-90);
    ch.SetRYmax(90);
    ch.SetXmin(0.5);
    ch.SetXmax(6);
    ch.Scales[Logmag] = {12, -48, 3, -3};
    ch.Scales[LinMag] = {2, 0.1, 1.5, 0.5};
    ch.Scales[ct_phase] = {170, -170, 160, -160};
    ch.Scales[GridR] = {0.9, -0.9, 0.8, -0.8};
    ch.Scales[GridX] = {0.7, -0.7, 0.6, -0.6};
    ch.BackgroundColor = 0x00FFEE;
    ch.BorderColor = 0x112233;
    ch.GraphColor = 0x445566;
    ch.Digits = 4;
    ch.markerDigits = 5;
    // The two axis flags are opposite, so swapping them between saving and loading would be
    // noticed.
    ch.SetShowLeftAxis(false);
    ch.SetShowRightAxis(true);
    ch.SetBWmarkers(true);
    ch.Xinterval = 4;
    ch.Yinterval = 6;
    // Title and marker fonts differ in size and in style, italic 14 against underlined 9, which
    // shows up any mix-up between the two font entries.
    QFont title("Courier New");
    title.setPointSize(14);
    title.setItalic(true);
    ch.SetTitleFont(title);
    ch.TitleFontColor = 0x0000FF;
    QFont marker("Arial");
    marker.setPointSize(9);
    marker.setUnderline(true);
    ch.SetMarkerFont(marker);
    ch.MarkerFontColor = 0x00FF00;

    // Addcurve returns the index of the new curve, and GetCurve turns it into a pointer. The curve
    // stays the property of the chart.
    const int a = ch.Addcurve("S11", "GHz", 255);
    TVectCurve &c = *ch.GetCurve(a);
    c.Linewidth = 2;
    c.MarkerType = Pdiamond;
    c.Style = csPoints;
    c.Scale = RightScale;
    c.Info = "measured";
    // Segment points are kept apart from the curve's own points: this segment ends up with two,
    // and the two AddPoint calls below give the curve another two, which PointCount(-1) counts.
    const int seg = c.AddSegment("Vdd=3V");
    c.AddSegmentPoint(seg, MakeVectorPoint(1, Tcomplex{0.1, -0.2}, 0));
    c.AddSegmentPoint(seg, MakeVectorPoint(2, Tcomplex{0.3, 0.4}, 0));
    c.AddPoint(1, 0.5, -0.25, 0);
    // Twelve significant digits and a value in exponent range, both compared exactly after
    // loading. Writing with the usual six digits would turn 0.123456789012 into 0.123457 and fail.
    c.AddPoint(2.5, 0.123456789012, 1e-7, 0);
    auto s = std::make_unique<TThinPlateSpline>();
    s->m_fXMin = -1;
    s->m_fXMax = 1;
    s->m_fXInvRange = 0.5;
    s->m_fYMin = -0.75;
    s->m_fYMax = 0.75;
    // The inverse of the Y range, 0.75 - (-0.75) = 1.5, just as 0.5 above is the inverse of the X
    // range 2. Being 0.666..., it has no short decimal form, so it comes back equal only if the
    // file holds enough digits to restore the same double.
    s->m_fYInvRange = 1 / 1.5;
    s->m_afB = {0.25, 1.5, -2.125};
    // The quantity has to agree with the lengths of m_afX, m_afY and m_afA, two each here; m_afB
    // holds three coefficients regardless.
    s->m_iQuantity = 2;
    s->m_afX = {0.1, 0.9};
    s->m_afY = {0.2, 0.8};
    s->m_afA = {1.23456789e-7, -0.5};
    // The curve takes over the spline, and s is null from here on.
    c.Spline = std::move(s);

    // The second curve has the opposite Enabled and IsCircle states and no spline, so the round
    // trip also covers a curve without one.
    const int b = ch.Addcurve("S[2,1]", "GHz", 0x00FF00);
    ch.GetCurve(b)->Enabled = false;
    ch.GetCurve(b)->IsCircle = true;
    ch.GetCurve(b)->AddPoint(1, 2, 3, 0);

    // The arguments are curve index, segment, point index and the delta flag. Segment -1 stands
    // for the curve's own points, so this marker sits on the second point of "S11".
    Vectorchart::Tmarker *m = ch.AddMarker(0, -1, 1, false);
    m->xpos = 0.25;
    m->ypos = -0.125;
    m->lxpos = 0.5;
    m->lypos = 0.75;
    m->charttype = Logmag;
    m->ShowCurve = true;
    Vectorchart::Tmarker *d = ch.AddMarker(1, -1, 0, true);
    // The curve's single point lies at 1, so 1.5 cannot be recovered from the point; it has to
    // travel through the file as the marker's own frequency.
    d->Freq = 1.5;

    auto t = std::make_unique<TArbtext>();
    t->Left = 0.3;
    t->Top = 0.4;
    t->Left1 = 1.5;
    t->Top1 = -2;
    // The empty line and the leading blanks are part of the text. A reader that trims lines or
    // skips blank ones would lose them.
    t->Text = QStringList{"Gain stage", "", "  indented"};
    t->Font = QFont("Times New Roman", 11);
    t->Font.setBold(true);
    ch.AddText(std::move(t));
    // A text without lines is kept as well: it is written as TEXT=0,0,0,0,0 with its Font line
    // directly after it, and must come back as a second, empty text.
    auto empty = std::make_unique<TArbtext>();
    ch.AddText(std::move(empty));
    ch.AddVmarker(2.5, 0.5, 0x0000FF, 2);
}

TEST(SmithChartFile, WrittenAndReadBackKeepsTheChart)
{
    QTemporaryDir dir;
    TSmithChart src;
    FillChart(src);
    TSmithChartPage from;
    from.chart = &src;
    from.view = 3;
    from.IsLoadPull = true;
    QString written;
    const QString fn = dir.filePath("amp.wqd");
    SaveSmithChartFile(fn, from, written);
    ASSERT_EQ(written, fn);

    const QString text = ReadText(fn);
    EXPECT_TRUE(text.startsWith("'$VER 9\r\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("TEXT=0,0,0,0,0\r\nFont="));
    EXPECT_THAT(text.toStdString(), HasSubstr("\r\nEndChart\r\n"));

    TSmithChart dst;
    // Set to something other than the 4 and 6 of the source chart, so the later check proves that
    // the divisions were read from the file and not simply left alone.
    dst.Xinterval = 7;
    dst.Yinterval = 9;
    int view = -1;
    TSmithChartPage to;
    to.chart = &dst;
    // The view number comes back through this callback, not through the view field. It captures a
    // local by reference, so view has to outlive the load.
    to.SetView = [&view](int n) { view = n; };
    QString read;
    // The third argument is the merge flag; false replaces the chart's contents with those of the
    // file.
    LoadSmithChartFile(fn, to, false, read);
    EXPECT_EQ(read, fn);
    EXPECT_EQ(view, 3);
    EXPECT_TRUE(to.IsLoadPull);
    // Loading fills the chart through many changes, yet afterwards it must count as unmodified,
    // with the loading state ended and automatic updating on.
    EXPECT_FALSE(dst.Loading);
    EXPECT_FALSE(dst.DataChanged);
    EXPECT_TRUE(dst.AutoUpdate);

    EXPECT_EQ(dst.Title(), "Amplifier");
    EXPECT_EQ(dst.LeftTitle(), "|S21|");
    EXPECT_EQ(dst.RightTitle(), "Angle");
    EXPECT_EQ(dst.XTitle(), "Frequency");
    EXPECT_EQ(dst.LeftUnits, "dB");
    EXPECT_EQ(dst.RightUnits, "deg");
    EXPECT_EQ(dst.XUnits, "GHz");
    // Inner double quotes become apostrophes in the file.
    EXPECT_EQ(dst.Comments, (QStringList{"first comment", "second 'quoted' comment"}));
    EXPECT_EQ(dst.Impedance, 75);
    EXPECT_EQ(dst.GridType, 2);
    EXPECT_EQ(dst.LineWidth, 3);
    EXPECT_EQ(dst.LYmin(), -35);
    EXPECT_EQ(dst.LYmax(), 5);
    EXPECT_EQ(dst.RYmin(), -90);
    EXPECT_EQ(dst.RYmax(), 90);
    EXPECT_EQ(dst.Xmin(), 0.5);
    EXPECT_EQ(dst.Xmax(), 6);
    // The scales are compared with EXPECT_DOUBLE_EQ, which tolerates a few units in the last
    // place, while most other numbers in this test must match exactly.
    for (Tcharttype t : {Logmag, LinMag, ct_phase, GridR, GridX}) {
        SCOPED_TRACE(int(t));
        EXPECT_DOUBLE_EQ(dst.Scales[t].Smax, src.Scales[t].Smax);
        EXPECT_DOUBLE_EQ(dst.Scales[t].Smin, src.Scales[t].Smin);
        EXPECT_DOUBLE_EQ(dst.Scales[t].Rmax, src.Scales[t].Rmax);
        EXPECT_DOUBLE_EQ(dst.Scales[t].Rmin, src.Scales[t].Rmin);
    }
    EXPECT_EQ(dst.BackgroundColor, TColor(0x00FFEE));
    EXPECT_EQ(dst.BorderColor, TColor(0x112233));
    EXPECT_EQ(dst.GraphColor, TColor(0x445566));
    EXPECT_EQ(dst.Digits, 4);
    EXPECT_EQ(dst.markerDigits, 5);
    EXPECT_FALSE(dst.ShowLeftAxis());
    EXPECT_TRUE(dst.ShowRightAxis());
    EXPECT_TRUE(dst.BWmarkers());
    EXPECT_EQ(dst.TitleFont().family(), "Courier New");
    EXPECT_EQ(dst.TitleFont().pointSize(), 14);
    EXPECT_TRUE(dst.TitleFont().italic());
    EXPECT_FALSE(dst.TitleFont().bold());
    EXPECT_EQ(dst.TitleFontColor, TColor(0x0000FF));
    EXPECT_EQ(dst.MarkerFont().pointSize(), 9);
    EXPECT_TRUE(dst.MarkerFont().underline());
    EXPECT_EQ(dst.MarkerFontColor, TColor(0x00FF00));
    // The grid's divisions come back, so the page draws the grid it had.
    EXPECT_EQ(dst.Xinterval, 4);
    EXPECT_EQ(dst.Yinterval, 6);

    // Asserted rather than expected, because the lines below dereference both curves. The same
    // holds for the other count checks ahead of an indexed access.
    ASSERT_EQ(dst.CurveCount(), 2);
    const TVectCurve &c = *dst.GetCurve(0);
    EXPECT_EQ(c.Legend, "S11");
    EXPECT_EQ(c.Units, "GHz");
    EXPECT_EQ(c.Color, TColor(255));
    EXPECT_TRUE(c.Enabled);
    EXPECT_EQ(c.Linewidth, 2);
    EXPECT_EQ(c.MarkerType, Pdiamond);
    EXPECT_EQ(c.Style, csPoints);
    EXPECT_EQ(c.Scale, RightScale);
    EXPECT_EQ(c.Info, "measured");
    ASSERT_EQ(c.SegmentCount(), 1);
    EXPECT_EQ(c.FSegments[0].Name, "Vdd=3V");
    ASSERT_EQ(c.SegPointCount(0), 2);
    EXPECT_EQ(c.FSegments[0].Values[1].Data.i, 0.4);
    ASSERT_EQ(c.PointCount(-1), 2);
    EXPECT_EQ(c.points[1].Frequency, 2.5);
    EXPECT_EQ(c.points[1].Data.r, 0.123456789012);
    EXPECT_EQ(c.points[1].Data.i, 1e-7);
    ASSERT_TRUE(c.Spline);
    EXPECT_EQ(c.Spline->m_iQuantity, 2);
    EXPECT_EQ(c.Spline->m_fYInvRange, 1 / 1.5);
    EXPECT_EQ(c.Spline->m_afB[2], -2.125);
    EXPECT_EQ(c.Spline->m_afA[0], 1.23456789e-7);
    EXPECT_EQ(c.Spline->m_afY[1], 0.8);
    const TVectCurve &c2 = *dst.GetCurve(1);
    EXPECT_EQ(c2.Legend, "S[2,1]");
    EXPECT_FALSE(c2.Enabled);
    EXPECT_TRUE(c2.IsCircle);
    EXPECT_FALSE(c2.Spline);

    ASSERT_EQ(dst.MarkerCount(), 2);
    const Vectorchart::Tmarker &m = *dst.GetMarker(0);
    // The marker has to point at the curve of the loaded chart, so the reader must turn the stored
    // curve reference into a pointer within dst.
    EXPECT_EQ(m.Curve, dst.GetCurve(0));
    EXPECT_EQ(m.Findex, 1);
    EXPECT_EQ(m.Segment, -1);
    EXPECT_EQ(m.xpos, 0.25);
    EXPECT_EQ(m.ypos, -0.125);
    EXPECT_EQ(m.lxpos, 0.5);
    EXPECT_EQ(m.lypos, 0.75);
    EXPECT_EQ(m.charttype, Logmag);
    EXPECT_TRUE(m.ShowCurve);
    EXPECT_FALSE(m.IsDelta);
    const Vectorchart::Tmarker &d = *dst.GetMarker(1);
    EXPECT_EQ(d.Curve, dst.GetCurve(1));
    EXPECT_TRUE(d.IsDelta);
    EXPECT_EQ(d.Freq, src.GetMarker(1)->Freq);

    ASSERT_EQ(dst.TextCount(), 2);
    const TArbtext &t = *dst.GetText(0);
    EXPECT_EQ(t.Text, (QStringList{"Gain stage", "", "  indented"}));
    EXPECT_EQ(t.Left, 0.3);
    EXPECT_EQ(t.Top, 0.4);
    EXPECT_EQ(t.Left1, 1.5);
    EXPECT_EQ(t.Top1, -2);
    EXPECT_EQ(t.Font.family(), "Times New Roman");
    EXPECT_TRUE(t.Font.bold());
    EXPECT_EQ(t.Font.pointSize(), 11);
    EXPECT_TRUE(dst.GetText(1)->Text.isEmpty());

    ASSERT_EQ(dst.MarkerVcount(), 1);
    EXPECT_EQ(dst.GetVmarker(0).Value, 2.5);
    EXPECT_EQ(dst.GetVmarker(0).Width, 0.5);
    EXPECT_EQ(dst.GetVmarker(0).color, TColor(0x0000FF));
    EXPECT_EQ(dst.GetVmarker(0).ReadoutType, 2);
}

TEST(SmithChartFile, NoticeIsWrittenOnceAndNothingWithoutAChart)
{
    QTemporaryDir dir;
    TSmithChart ch;
    // The chart already carries the notice among its comments, as it would after loading a saved
    // file. The writer must not add a second copy, or the notice would pile up with each save.
    ch.Comments << SmithChartFileNotice();
    TSmithChartPage page;
    page.chart = &ch;
    QString written;
    const QString fn = dir.filePath("n.wqd");
    SaveSmithChartFile(fn, page, written);
    const QString text = ReadText(fn);
    EXPECT_EQ(text.count(SmithChartFileNotice()), 1);
    EXPECT_FALSE(text.contains("! Date: "));

    // The name still holds the path of the first save, so finding it empty afterwards proves that
    // it is cleared when there is no chart to write. No file may be created either.
    TSmithChartPage none;
    SaveSmithChartFile(dir.filePath("none.wqd"), none, written);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("none.wqd")));
    SaveSmithChartFile(QString(), page, written);
    EXPECT_TRUE(written.isEmpty());
}

TEST(SmithChartFile, NumbersUseAPointWhateverTheLocaleAndTheLocaleStays)
{
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end. The checks in between are EXPECTs, which do not leave the test early and so cannot skip
    // that last step.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    TSmithChart src;
    src.Impedance = 62.5;
    src.GetCurve(src.Addcurve("S11", "GHz", 255))->AddPoint(1.25, 0.5, -0.75, 0);
    TSmithChartPage page;
    page.chart = &src;
    QString name;
    const QString fn = dir.filePath("de.wqd");
    SaveSmithChartFile(fn, page, name);
    EXPECT_THAT(ReadText(fn).toStdString(), HasSubstr("Z0=62.5\r\n"));
    // The comma separates the fields, so decimal commas would be ambiguous: 1,25,0,5,-0,75 reads
    // as six numbers instead of three.
    EXPECT_THAT(ReadText(fn).toStdString(), HasSubstr("    1.25,0.5,-0.75\r\n"));
    TSmithChart dst;
    // The same page is pointed at another chart; the load fills whatever chart the page refers to
    // at the time of the call.
    page.chart = &dst;
    LoadSmithChartFile(fn, page, false, name);
    EXPECT_EQ(dst.Impedance, 62.5);
    EXPECT_EQ(dst.GetCurve(0)->points[0].Data.i, -0.75);
    // QLocale() picks up the current default, so this shows that neither saving nor loading left
    // another locale behind.
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    QLocale::setDefault(before);
}

// A chart the merge and failure tests start from.
void StartChart(TSmithChart &ch)
{
    // One each of comment, curve and marker, so that lost as well as added items show in the
    // counts. DataChanged comes last and is set by hand, because the failure test checks that this
    // flag survives too.
    ch.SetTitle("Mine");
    ch.Impedance = 50;
    ch.Comments << "my note";
    ch.GetCurve(ch.Addcurve("Keep", "GHz", 255))->AddPoint(1, 0.1, 0.1, 0);
    ch.AddMarker(0, -1, 0, false);
    ch.DataChanged = true;
}

void ExpectStartChart(const TSmithChart &ch)
{
    // Must match StartChart line by line. The ASSERT below leaves only this helper, not the
    // calling test, so a caller carries on after a mismatch. Xinterval is not set by StartChart;
    // 10 is what a new chart has.
    EXPECT_EQ(ch.Title(), "Mine");
    EXPECT_EQ(ch.Impedance, 50);
    EXPECT_EQ(ch.Xinterval, 10); // the page's own grid
    EXPECT_EQ(ch.Comments, QStringList{"my note"});
    ASSERT_EQ(ch.CurveCount(), 1);
    EXPECT_EQ(ch.GetCurve(0)->Legend, "Keep");
    EXPECT_EQ(ch.GetCurve(0)->PointCount(-1), 1);
    EXPECT_EQ(ch.MarkerCount(), 1);
    EXPECT_EQ(ch.TextCount(), 0);
    EXPECT_FALSE(ch.Loading);
}

// A stability marker keeps its point and frequency in the file; read back,
// its circles are worked out again from the curves, so the snapshot draws
// what it drew. Its point is found by its frequency where the index no
// longer holds it; without the curves it has no circles, and says so.
TEST(SmithChartFile, AStabilityMarkerComesBackWithItsCircles)
{
    QTemporaryDir dir;
    TSmithChart src;
    src.XUnits = "GHz";
    const char *const names[] = {"S11", "S12", "S21", "S22"};
    // Rows are frequencies and columns follow the order of names, so s[1][2] is S21 at the second
    // frequency. The points lie at k + 11, that is 11, 12 and 13.
    const Tcomplex s[3][4] = {{{0.9, -0.2}, {0.02, 0.01}, {4.9, 1}, {0.6, -0.1}},
                              {{0.8, -0.4}, {0.05, 0.03}, {3.9, 2}, {0.55, -0.3}},
                              {{0.7, -0.5}, {0.08, 0.05}, {3.1, 2.5}, {0.5, -0.4}}};
    for (int c = 0; c < 4; ++c) {
        TVectCurve &crv = *src.GetCurve(src.Addcurve(names[c], "GHz", 255));
        for (int k = 0; k < 3; ++k)
            crv.AddPoint(k + 11, s[k][c].r, s[k][c].i, 0);
    }
    // Position 1 is the second point, at 1 + 11 = 12, which is the frequency expected from both
    // files below.
    src.StabPos = 1;
    src.AddStabMarker(1);
    ASSERT_EQ(src.MarkerCount(), 1);
    const Vectorchart::Tmarker &taken = *src.GetMarker(0);
    // Without circles of real size in the source, comparing the radii after loading would prove
    // nothing, as 0 would equal 0.
    ASSERT_GT(taken.Ri, 0);
    ASSERT_GT(taken.Ro, 0);
    TSmithChartPage page;
    page.chart = &src;
    QString name;
    const QString fn = dir.filePath("snap.wqd");
    SaveSmithChartFile(fn, page, name);
    const QString text = ReadText(fn);
    const QString moved = dir.filePath("moved.wqd");
    // QString::replace does nothing when the pattern is absent. This check makes sure the edited
    // file really differs; otherwise the second round would quietly repeat the first.
    ASSERT_TRUE(text.contains("Marker=-1\r\n  Index=1\r\n"));
    // Index 7 lies beyond the three points of each curve, so the reader has to find the point
    // through the stored frequency 12. Splitting and writing again keeps the text but adds one
    // line end at the close of the file.
    WriteFile(dir, "moved.wqd", QString(text).replace("Marker=-1\r\n  Index=1\r\n", "Marker=-1\r\n  Index=7\r\n").split("\r\n"));

    for (const QString &file : {fn, moved}) {
        SCOPED_TRACE(file.toStdString());
        TSmithChart dst;
        TSmithChartPage to;
        to.chart = &dst;
        LoadSmithChartFile(file, to, false, name);
        ASSERT_EQ(dst.MarkerCount(), 1);
        const Vectorchart::Tmarker &m = *dst.GetMarker(0);
        // A stability marker belongs to no single curve, which the file expresses as curve -1.
        EXPECT_EQ(m.Curve, nullptr);
        EXPECT_EQ(m.Freq, 12);
        EXPECT_DOUBLE_EQ(m.Ri, taken.Ri);
        EXPECT_DOUBLE_EQ(m.Ci.r, taken.Ci.r);
        EXPECT_DOUBLE_EQ(m.Ci.i, taken.Ci.i);
        EXPECT_DOUBLE_EQ(m.Ro, taken.Ro);
        EXPECT_DOUBLE_EQ(m.Co.r, taken.Co.r);
        EXPECT_DOUBLE_EQ(m.Co.i, taken.Co.i);
    }

    // The marker alone, its curves left out of the file.
    TSmithChart bare;
    // Built by hand because this chart has no curves to compute circles from. The marker is given
    // non-zero radii, so the zeros expected after loading show that the circles are not simply
    // carried over. AppendMarker takes ownership of it.
    auto lone = std::make_unique<Vectorchart::Tmarker>(&bare);
    lone->Curve = nullptr;
    lone->Findex = taken.Findex;
    lone->Freq = taken.Freq;
    lone->Ri = taken.Ri;
    lone->Ci = taken.Ci;
    lone->Ro = taken.Ro;
    lone->Co = taken.Co;
    bare.AppendMarker(std::move(lone));
    page.chart = &bare;
    const QString alone = dir.filePath("alone.wqd");
    SaveSmithChartFile(alone, page, name);
    TSmithChart dst;
    TSmithChartPage to;
    to.chart = &dst;
    LoadSmithChartFile(alone, to, false, name);
    ASSERT_EQ(dst.MarkerCount(), 1);
    EXPECT_EQ(dst.GetMarker(0)->Ri, 0);
    EXPECT_EQ(dst.GetMarker(0)->Ro, 0);
}

TEST(SmithChartFile, MergeAddsCurvesWithTheAffixAndMarkersOnTheMergedCurves)
{
    QTemporaryDir dir;
    TSmithChart src;
    src.SetTitle("Other");
    src.Impedance = 75;
    src.GetCurve(src.Addcurve("A", "GHz", 255))->AddPoint(1, 0.2, 0.2, 0);
    src.GetCurve(src.Addcurve("B", "GHz", 0xFF))->AddPoint(1, 0.3, 0.3, 0);
    // On curve index 1, "B". The target chart already has one curve, so after the merge this
    // marker must refer to index 1 + 1 = 2.
    src.AddMarker(1, -1, 0, false);
    src.AddVmarker(3, 0, 0xFF, 0);
    src.Comments = QStringList{"from other"};
    src.Xinterval = 3;
    TSmithChartPage page;
    page.chart = &src;
    QString name;
    // The name has two dots on purpose for the affix check: the affix becomes "_other", cut at the
    // first dot, where cutting only the extension would give "_other.run".
    const QString fn = dir.filePath("other.run.wqd");
    SaveSmithChartFile(fn, page, name);

    TSmithChart ch;
    StartChart(ch);
    page.chart = &ch;
    LoadSmithChartFile(fn, page, true, name);
    EXPECT_EQ(name, fn);
    EXPECT_EQ(ch.Title(), "Mine");
    EXPECT_EQ(ch.Impedance, 50);
    EXPECT_EQ(ch.Xinterval, 10); // the page's own grid
    ASSERT_EQ(ch.CurveCount(), 3);
    EXPECT_EQ(ch.GetCurve(1)->Legend, "_otherA");
    EXPECT_EQ(ch.GetCurve(2)->Legend, "_otherB");
    // The chart's own comments stay in front, followed by a line naming the merged file and then
    // that file's comments.
    EXPECT_EQ(ch.Comments, (QStringList{"my note", "Merged info from " + fn, "from other"}));
    ASSERT_EQ(ch.MarkerCount(), 2);
    EXPECT_EQ(ch.GetMarker(0)->Curve, ch.GetCurve(0));
    // The file's marker was on its second curve: the merged "_otherB".
    EXPECT_EQ(ch.GetMarker(1)->Curve, ch.GetCurve(2));
    EXPECT_EQ(ch.MarkerVcount(), 1);
}

TEST(SmithChartFile, LaterVersionAsksAndCancelLeavesTheChart)
{
    for (TPromptButton answer : {pbCancel, pbOk}) {
        SCOPED_TRACE(int(answer));
        TScriptedPrompt prompt;
        prompt.answers.push_back(answer);
        // Puts the scripted prompt in place for one round of the loop. It is declared after the
        // prompt it points to and is therefore destroyed before it.
        TPromptScope scope(&prompt);
        TSmithChart ch;
        StartChart(ch);
        TSmithChartPage page;
        page.chart = &ch;
        // Starts non-empty, so an empty name after cancelling shows that the loader cleared it.
        QString name = "x";
        LoadSmithChartFile(Fixture("smith_v10.wqd"), page, false, name);
        ASSERT_EQ(prompt.asked.size(), 1);
        EXPECT_EQ(prompt.asked[0], "The file was stored with a later version!\nOK to attempt to load?");
        if (answer == pbCancel) {
            EXPECT_TRUE(name.isEmpty());
            ExpectStartChart(ch);
        } else {
            EXPECT_EQ(name, Fixture("smith_v10.wqd"));
            EXPECT_EQ(ch.Title(), "From the future");
            ASSERT_EQ(ch.CurveCount(), 1);
            EXPECT_EQ(ch.GetCurve(0)->Legend, "S11");
        }
    }
}

TEST(SmithChartFile, Version8HasSegmentValuesAndOneLineMarkers)
{
    TSmithChart ch;
    TSmithChartPage page;
    page.chart = &ch;
    QString name;
    LoadSmithChartFile(Fixture("smith_v8.wqd"), page, false, name);
    EXPECT_EQ(ch.Comments, QStringList{"Bench run"});
    EXPECT_EQ(ch.Impedance, 75);
    EXPECT_EQ(ch.Title(), "Old amp");
    EXPECT_EQ(ch.XUnits, "GHz");
    ASSERT_EQ(ch.CurveCount(), 1);
    const TVectCurve &c = *ch.GetCurve(0);
    EXPECT_EQ(c.Linewidth, 2);
    EXPECT_EQ(c.MarkerType, Psquare);
    ASSERT_EQ(c.SegmentCount(), 2);
    // Segments of this layout are told apart by a number, whereas the round trip above identifies
    // its segment by Name.
    EXPECT_EQ(c.FSegments[0].value, 0);
    EXPECT_EQ(c.FSegments[1].value, 2);
    EXPECT_EQ(c.PointCount(-1), 3);
    ASSERT_EQ(ch.MarkerCount(), 1);
    const Vectorchart::Tmarker &m = *ch.GetMarker(0);
    EXPECT_EQ(m.Curve, ch.GetCurve(0));
    EXPECT_EQ(m.Findex, 1);
    EXPECT_EQ(m.xpos, 0.1);
    EXPECT_EQ(m.lypos, 0.4);
    EXPECT_TRUE(m.IsDelta);
    EXPECT_EQ(m.charttype, Logmag);
    ASSERT_EQ(ch.MarkerVcount(), 1);
    EXPECT_EQ(ch.GetVmarker(0).ReadoutType, 1);
}

TEST(SmithChartFile, Version5NamesItsCurvesOnOneLine)
{
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge);
        TSmithChart ch;
        if (merge)
            StartChart(ch);
        TSmithChartPage page;
        page.chart = &ch;
        QString name;
        LoadSmithChartFile(Fixture("smith_v5.wqd"), page, merge, name);
        EXPECT_EQ(name, Fixture("smith_v5.wqd"));
        // When merging, the curve and the marker from StartChart occupy index 0, so those of the
        // file start at 1. The same offset serves both lists.
        const int first = merge ? 1 : 0;
        ASSERT_EQ(ch.CurveCount(), first + 2);
        const TVectCurve &s11 = *ch.GetCurve(first);
        const TVectCurve &s21 = *ch.GetCurve(first + 1);
        // For this layout the affix goes behind the legend, unlike the merge test above, where
        // "_other" stands in front.
        EXPECT_EQ(s11.Legend, merge ? "S11_smith_v5" : "S11");
        EXPECT_EQ(s21.Legend, merge ? "S21_smith_v5" : "S21");
        // Colours are handed out in sequence. A plain load starts at 255; a merge continues after
        // the colour 255 of "Keep", and the second curve follows the first in either case.
        EXPECT_EQ(s11.Color, merge ? TSmithChartModel::GetNextColor(255) : TColor(255));
        EXPECT_EQ(s21.Color, TSmithChartModel::GetNextColor(s11.Color));
        EXPECT_EQ(s11.PointCount(-1), 3);
        EXPECT_EQ(s21.PointCount(-1), 2);
        EXPECT_EQ(s21.points[1].Frequency, 3);
        EXPECT_EQ(s21.points[1].Data.i, 1.0);
        ASSERT_EQ(ch.MarkerCount(), first + 1);
        EXPECT_EQ(ch.GetMarker(first)->Curve, &s21);
        if (merge) {
            EXPECT_EQ(ch.Title(), "Mine");
            EXPECT_EQ(ch.Impedance, 50);
            // The title of the merged file does not replace "Mine" but is kept as a comment, still
            // in its double quotes. The leading blank of the measurement comment is preserved as
            // well.
            EXPECT_EQ(ch.Comments,
                      (QStringList{"my note", "Merged info from " + Fixture("smith_v5.wqd"), " Bench measurement",
                                   "\"Amp\""}));
        } else {
            EXPECT_EQ(ch.Title(), "Amp");
            EXPECT_EQ(ch.Impedance, 75);
            EXPECT_EQ(ch.XUnits, "GHz");
            EXPECT_EQ(s11.Units, "GHz");
            EXPECT_EQ(ch.Comments, QStringList{" Bench measurement"});
            EXPECT_EQ(ch.Xmax(), 3);
        }
    }
}

TEST(SmithChartFile, Version6TakesItsCurvesFromCurveLines)
{
    TSmithChart ch;
    TSmithChartPage page;
    page.chart = &ch;
    QString name;
    LoadSmithChartFile(Fixture("smith_v6.wqd"), page, false, name);
    ASSERT_EQ(ch.CurveCount(), 2);
    const TVectCurve &g = *ch.GetCurve(0);
    const TVectCurve &l = *ch.GetCurve(1);
    EXPECT_EQ(g.Legend, "Gamma");
    EXPECT_EQ(g.Title, "Input");
    EXPECT_EQ(g.Units, "Ohm");
    // 16711680 is 0xFF0000, a colour taken from the file and not from the sequence that starts at
    // 255.
    EXPECT_EQ(g.Color, TColor(16711680));
    EXPECT_TRUE(g.Enabled);
    EXPECT_EQ(g.Style, csPoints);
    EXPECT_EQ(g.MarkerType, PItriangle);
    ASSERT_EQ(g.SegmentCount(), 2);
    EXPECT_EQ(g.FSegments[1].value, 2);
    EXPECT_EQ(g.PointCount(-1), 2);
    EXPECT_FALSE(l.Enabled);
    EXPECT_EQ(l.Style, csPoints);
    ASSERT_EQ(l.PointCount(-1), 1);
    EXPECT_EQ(l.points[0].Frequency, 1.5);
    EXPECT_EQ(l.points[0].Data.r, 0.3);
    EXPECT_EQ(ch.Xmax(), 2);
}

TEST(SmithChartFile, Version7TextsFontsMarkersAndSplines)
{
    TSmithChart ch;
    TSmithChartPage page;
    page.chart = &ch;
    QString name;
    LoadSmithChartFile(Fixture("smith_v7.wqd"), page, false, name);
    ASSERT_EQ(ch.TextCount(), 1);
    const TArbtext &t = *ch.GetText(0);
    EXPECT_EQ(t.Text, (QStringList{"First line", "Second line"}));
    EXPECT_EQ(t.Left1, 0.3);
    EXPECT_EQ(t.Top1, 0.4);
    EXPECT_EQ(t.Font.family(), "Courier New");
    EXPECT_EQ(t.Font.pointSize(), 12);
    EXPECT_TRUE(t.Font.bold());
    EXPECT_EQ(ch.MarkerFont().pointSize(), 10);
    EXPECT_TRUE(ch.MarkerFont().italic());
    EXPECT_EQ(ch.TitleFont().pointSize(), 14);
    ASSERT_EQ(ch.MarkerCount(), 1);
    EXPECT_EQ(ch.GetMarker(0)->lxpos, 0.3);
    EXPECT_TRUE(ch.GetMarker(0)->IsDelta);
    ASSERT_EQ(ch.CurveCount(), 1);
    // Only borrowed: the curve keeps ownership, so the pointer is good as long as ch is.
    const TThinPlateSpline *s = ch.GetCurve(0)->Spline.get();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->m_iQuantity, 2);
    EXPECT_EQ(s->m_fYInvRange, 0.5);
    EXPECT_EQ(s->m_afB[1], 0.2);
    // X, Y and A hold m_iQuantity entries each. With different numbers in every array, values
    // assigned to the wrong one would be noticed.
    EXPECT_EQ(s->m_afX, (parray{0.1, 0.2}));
    EXPECT_EQ(s->m_afY, (parray{0.3, 0.4}));
    EXPECT_EQ(s->m_afA, (parray{1, 2}));
    EXPECT_EQ(ch.GetCurve(0)->PointCount(-1), 1);
}

TEST(SmithChartFile, OldLayoutRoundsWholeNumbersHalfToEven)
{
    QTemporaryDir dir;
    const struct {
        const char *z0;
        double ohms;
    } cases[] = {{"75.4", 75}, {"74.5", 74}, {"75.5", 76}, {"50", 50}};
    // The two halves tell the rounding rules apart: 74.5 goes down to 74 and 75.5 goes up to 76,
    // each to the even neighbour, while rounding halves up would give 75 for the first. The
    // current layout keeps fractions, as the 62.5 in the locale test shows.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.z0);
        const QString fn = WriteFile(dir, "z.wqd", {"$VER 5", QStringLiteral("$Z0 ") + c.z0, "S11", "1,0.5,0.5"});
        TSmithChart ch;
        TSmithChartPage page;
        page.chart = &ch;
        QString name;
        LoadSmithChartFile(fn, page, false, name);
        EXPECT_EQ(ch.Impedance, c.ohms);
    }
}

TEST(SmithChartFile, BrokenFilesLeaveTheChartAndSayWhy)
{
    // Each message starts with the bare file name, although the loader is given the full path,
    // followed by the line and the reason. The texts are compared in full, so rewording an error
    // in the loader means changing it here.
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"bad_points_count.wqd",
         "bad_points_count.wqd, line 4: The count 1000000 does not match the lines that follow."},
        {"bad_spline_count.wqd",
         "bad_spline_count.wqd, line 7: The count 99999999 does not match the lines that follow."},
        {"bad_spline_short.wqd", "bad_spline_short.wqd, line 9: \"EndCurve\" is no line of numbers: the spline holds fewer lines than its count."},
        {"bad_text_count.wqd", "bad_text_count.wqd, line 2: The count 40 does not match the lines that follow."},
        {"bad_truncated.wqd", "bad_truncated.wqd, line 4: The file ends before its \"EndCurve\" line."},
        {"bad_spline_fx.wqd", "bad_spline_fx.wqd, line 4: \"Fx\" is expected here, not \"FY\"."},
        {"bad_bool.wqd", "bad_bool.wqd, line 3: 'maybe' is not a valid boolean value."},
        {"bad_marker_curve.wqd", "bad_marker_curve.wqd, line 4: The marker's curve 3 is not in the file."},
        {"bad_old_number.wqd", "bad_old_number.wqd, line 12: 'zero' is not a valid floating point value."},
        {"bad_old_header.wqd", "bad_old_header.wqd, line 3: The file ends inside its header."},
        {"bad_old_quote.wqd",
         "bad_old_quote.wqd, line 2: The text \"Gain,GHz,255,1,0,0 has no closing double quote."},
        {"bad_old_text_count.wqd",
         "bad_old_text_count.wqd, line 2: The text's line count 300 exceeds the lines that follow."},
        {"bad_old_spline.wqd", "bad_old_spline.wqd, line 6: The file ends inside a spline."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // Replacing is the harder case: the old contents may be dropped only once the whole file
        // has been read successfully. Each round uses a fresh chart, so damage in one cannot
        // spread to the next.
        for (bool merge : {false, true}) {
            TSmithChart ch;
            StartChart(ch);
            TSmithChartPage page;
            page.chart = &ch;
            QString name = "x";
            try {
                LoadSmithChartFile(Fixture(c.file), page, merge, name);
                // Records a failure without leaving the test, so the state checks below and the
                // remaining files still run.
                ADD_FAILURE() << "no error";
            } catch (const ETrellinError &e) {
                // Compared as std::string, since EXPECT_EQ on two char pointers would compare
                // addresses instead of text.
                EXPECT_EQ(std::string(e.what()), std::string(c.message));
            }
            // The name is cleared even though the call ends in an exception, so a caller cannot
            // mistake the old value for a loaded file.
            EXPECT_TRUE(name.isEmpty());
            ExpectStartChart(ch);
            EXPECT_TRUE(ch.DataChanged);
        }
    }
}

TEST(SmithChartFile, MissingFileRaisesAndLeavesTheChart)
{
    TSmithChart ch;
    StartChart(ch);
    TSmithChartPage page;
    page.chart = &ch;
    QString name;
    // A file that cannot be opened is reported with the same exception type as a malformed one, so
    // callers need a single handler for both.
    EXPECT_THROW(LoadSmithChartFile(Fixture("no_such_file.wqd"), page, false, name), ETrellinError);
    ExpectStartChart(ch);
}

} // namespace
