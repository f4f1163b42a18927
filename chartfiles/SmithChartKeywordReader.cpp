// The keyword layout of the Smith chart file (versions 8 and 9).

#include "charts/SmithChart.h"
#include "platform/ReadProgress.h"
#include "data/ReadCancelled.h"
#include "data/CNumber.h"
#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/SmithChartRecords.h"
#include "platform/UserPrompt.h"

namespace {

// Reports the failure on the reader's current line. Being [[noreturn]], it lets a caller use the
// value it has just checked without an else branch.
[[noreturn]] void Fail(const TFileParser &p, const QString &why) { RaiseReadError(p.ln, why); }

// Callers come here when GetLine returned an empty key while a block was still open. At the end of
// the text the error is put on the last line, otherwise on the current line with the text found
// there.
[[noreturn]] void Missing(const TFileParser &p, const QString &keyword)
{
    if (p.Eot)
        RaiseReadError(int(p.size()), "The file ends before its \"" + keyword + "\" line.");
    Fail(p, "\"" + keyword + "\" is expected here, not \"" + p.nmraw + "\".");
}

// A count read from the file (on line countLine, the current line by
// default) must not promise more lines than follow it.
void CheckLineCount(const TFileParser &p, int n, int countLine = 0)
{
    if (n < 0 || n > p.size() - p.ln)
        RaiseReadError(countLine ? countLine : p.ln,
                       "The count " + QString::number(n) + " does not match the lines that follow.");
}

// The next line of a list of numbers. Its first item must be a number ("NAN"
// and "INF" as the writers write them): a keyword there means the count above
// the list promised more lines than it holds.
void NextNumberLine(TFileParser &p, const char *list)
{
    if (p.GetLineX().isEmpty())
        Fail(p, QStringLiteral("The file ends inside a %1.").arg(QLatin1String(list)));
    // This only peeks at the text before the first comma. p.Line stays as it is, so the caller's
    // GetFloat calls still start with this first number.
    const QString first = p.Line.section(u',', 0, 0).trimmed();
    double v = 0;
    // If a list promises 5 lines but holds 3, the fourth read meets a keyword such as "EndCurve"
    // and stops here with a message about the count, before that keyword is taken for a number.
    if (!TryStrToFloatC(first, v) && first.compare(u"NAN", Qt::CaseInsensitive) != 0 &&
        first.compare(u"INF", Qt::CaseInsensitive) != 0 && first.compare(u"-INF", Qt::CaseInsensitive) != 0)
        Fail(p, "\"" + p.Line + "\" is no line of numbers: the " + QLatin1String(list) +
                    " holds fewer lines than its count.");
}

// Each GetFloat takes the next value of the line, so the order of these three statements is the
// order of the values in the file.
void ReadTriple(TFileParser &p, double &a, double &b, double &c)
{
    a = p.GetFloat();
    b = p.GetFloat();
    c = p.GetFloat();
}

// Accepts 0 to count - 1 and returns the value unchanged, so that it can wrap a GetInt inside a
// cast. The check has to come before the cast to an enum: with a count of 2, the values 0 and 1
// pass and 2 is an error.
int Ordinal(const TFileParser &p, int v, int count)
{
    if (v < 0 || v >= count)
        Fail(p, "Invalid value " + QString::number(v) + ".");
    return v;
}

// The colour is handed back separately, as the QFont returned here does not carry it. Pass nullptr
// where the colour is not wanted, as ReadText does.
QFont FontFromLine(const QString &value, TColor *colour)
{
    TFont f;
    StrToFont(value, f);
    if (colour)
        *colour = f.Color;
    return SmithFileFont(f.Name, f.Size, f.Style);
}

// Reads one curve, starting on the rest of its "Curve" line (legend, units, colour). Properties of
// the curve become small functions in r.Set, to be run on the real TVectCurve later, while points,
// segments and the spline are kept as data. Keys that are not known here are skipped.
void ReadCurve(TFileParser &p, int version, const QString &affix, TSmithChartContent &c)
{
    TSmithCurveRec r;
    const QString legend = p.GetString();
    r.Units = p.GetString();
    r.Color = TColor(p.GetInt());
    r.Legend = affix + legend;
    for (;;) {
        const QString key = p.GetLine();
        if (key.isEmpty())
            Missing(p, "EndCurve");
        if (key == u"ENDCURVE")
            break;
        // The point list closes the curve, so no "EndCurve" is needed after it. Any property line
        // must come before the points: a "LineWidth" after them would be read by the main loop as
        // the chart's own setting.
        if (key == u"POINTS") {
            ReadPointLines(p, p.GetInt(), r.Points);
            break;
        }
        if (key == u"ENABLED") {
            const bool v = p.GetBool();
            r.Set.push_back([v](TVectCurve &k) { k.Enabled = v; });
        } else if (key == u"STYLE") {
            const auto v = TcurveStyle(Ordinal(p, p.GetInt(), 2));
            r.Set.push_back([v](TVectCurve &k) { k.Style = v; });
        } else if (key == u"LINEWIDTH") {
            const int v = p.GetInt();
            r.Set.push_back([v](TVectCurve &k) { k.Linewidth = v; });
        } else if (key == u"MARKERTYPE") {
            // The count is Pline + 1 because Pline itself is a valid shape.
            const auto v = Tshape(Ordinal(p, p.GetInt(), Pline + 1));
            r.Set.push_back([v](TVectCurve &k) { k.MarkerType = v; });
        } else if (key == u"ISCIRCLE") {
            const bool v = p.GetBool();
            r.Set.push_back([v](TVectCurve &k) { k.IsCircle = v; });
        } else if (key == u"SCALE") {
            const auto v = Tscale(Ordinal(p, p.GetInt(), 2));
            r.Set.push_back([v](TVectCurve &k) { k.Scale = v; });
        } else if (key == u"INFO") {
            const QString v = p.GetString();
            r.Set.push_back([v](TVectCurve &k) { k.Info = v; });
        } else if (key == u"SEGMENT") {
            // From version 9 on a segment has a name and its own list of point lines. Before that
            // one line held a count and that many whole numbers, each becoming a segment record of
            // its own.
            if (version >= 9) {
                TSmithSegmentRec s;
                s.ByName = true;
                s.Name = p.GetString();
                ReadPointLines(p, p.GetInt(), s.Values);
                r.Segments.push_back(std::move(s));
            } else {
                const int n = p.GetInt();
                // The number of values left is the number of commas plus one: "10,20,30" has two
                // commas and so three values. An empty rest has no comma either but must give 0,
                // hence the separate test.
                const qsizetype values = p.Line.trimmed().isEmpty() ? 0 : p.Line.count(u',') + 1;
                if (n < 0 || n > values)
                    Fail(p, "The count " + QString::number(n) + " does not match the values that follow.");
                for (int k = 0; k < n; ++k) {
                    TSmithSegmentRec s;
                    s.value = p.GetInt();
                    r.Segments.push_back(std::move(s));
                }
            }
        } else if (key == u"SPLINE") {
            r.Spline = ReadSpline(p);
        }
    }
    // The position in c.Curves is the number by which markers refer to the curve, so curves have
    // to be added in file order.
    c.Curves.push_back(std::move(r));
}

// Reads a marker in either of its two forms. The curve number counts the curves of this file, not
// those already in the chart.
void ReadMarker(TFileParser &p, int version, TSmithChartContent &c)
{
    TSmithMarkerRec m;
    m.Curve = p.GetInt();
    // The curve must have been read already, so a marker has to follow its curve in the file; -1
    // passes as well. The size is cast to int because a comparison with the unsigned size would
    // turn -1 into a huge number and refuse it.
    if (m.Curve < -1 || m.Curve >= int(c.Curves.size()))
        Fail(p, "The marker's curve " + QString::number(m.Curve) + " is not in the file.");
    // Before version 9 the whole marker is on one line in this fixed order and has no end line.
    // Segment, Freq, ShowCurve and ShowSeg are not in that form and keep the record's defaults.
    if (version < 9) {
        m.Index = p.GetInt();
        m.xpos = p.GetFloat();
        m.ypos = p.GetFloat();
        m.lxpos = p.GetFloat();
        m.lypos = p.GetFloat();
        m.IsDelta = p.GetBool();
        m.ChartType = Ordinal(p, p.GetInt(), int(ChartTypeCount));
        c.Markers.push_back(m);
        return;
    }
    // From version 9 on each property has its own line, in any order, up to "EndMarker". A
    // property that is left out keeps the record's default, and an unknown key is skipped.
    for (;;) {
        const QString key = p.GetLine();
        if (key.isEmpty())
            Missing(p, "EndMarker");
        if (key == u"ENDMARKER")
            break;
        if (key == u"INDEX")
            m.Index = p.GetInt();
        else if (key == u"SEGMENT")
            m.Segment = p.GetInt();
        else if (key == u"FREQ")
            m.Freq = p.GetFloat();
        else if (key == u"POS") {
            m.xpos = p.GetFloat();
            m.ypos = p.GetFloat();
        } else if (key == u"LPOS") {
            m.lxpos = p.GetFloat();
            m.lypos = p.GetFloat();
        } else if (key == u"ISDELTA")
            m.IsDelta = p.GetBool();
        else if (key == u"CHARTTYPE")
            m.ChartType = Ordinal(p, p.GetInt(), int(ChartTypeCount));
        else if (key == u"SHOWCRV")
            m.ShowCurve = p.GetBool();
        else if (key == u"SHOWSEG")
            m.ShowSeg = p.GetBool();
    }
    c.Markers.push_back(m);
}

// A text takes its heading line, one line for the font and then n lines of text: with n = 2 that
// makes four lines. The font line is not part of the count.
void ReadText(TFileParser &p, TSmithChartContent &c)
{
    TSmithTextRec t;
    t.Left = p.GetFloat();
    t.Top = p.GetFloat();
    t.Left1 = p.GetFloat();
    t.Top1 = p.GetFloat();
    const int n = p.GetInt();
    // The next GetLine moves p.ln on to the font line, so the heading's line number is kept here
    // for an error about the count.
    const int countLine = p.ln;
    const QString key = p.GetLine();
    if (key.contains(u"FONT"))
        t.Font = FontFromLine(p.Line, nullptr);
    CheckLineCount(p, n, countLine);
    // The lines are added without looking at their content, so a line of text that reads like a
    // keyword, "EndChart" for instance, does not end the chart.
    for (int k = 0; k < n; ++k)
        t.Lines << p.GetLineAll();
    c.Texts.push_back(std::move(t));
}

using TSetting = std::function<void(TSmithChart &, TSmithChartPage &)>;

// The chart settings a file may carry; nothing for other keys.
TSetting ReadSetting(TFileParser &p, const QString &key)
{
    // Each branch takes its values from the line now and captures them by copy, because the
    // returned function runs after the parser has moved on. A key that matches no branch must
    // leave the line unread, since the caller then tries it as a marker, text or curve.
    if (key == u"GRIDTYPE") {
        const int v = p.GetInt();
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.GridType = v; };
    }
    if (key == u"LINEWIDTH") {
        const int v = p.GetInt();
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.LineWidth = v; };
    }
    if (key == u"VIEW") {
        const int v = p.GetInt();
        return [v](TSmithChart &, TSmithChartPage &pg) {
            // The page may come without a view switch, and calling an empty std::function would
            // throw.
            if (pg.SetView)
                pg.SetView(v);
        };
    }
    // The three axis keys share one form, the lower limit followed by the upper one; only the
    // setters called later differ.
    if (key == u"LEFTSCALE" || key == u"RIGHTSCALE" || key == u"XSCALE") {
        const double lo = p.GetFloat();
        const double hi = p.GetFloat();
        if (key == u"LEFTSCALE")
            return [lo, hi](TSmithChart &ch, TSmithChartPage &) {
                ch.SetLYmin(lo);
                ch.SetLYmax(hi);
            };
        if (key == u"RIGHTSCALE")
            return [lo, hi](TSmithChart &ch, TSmithChartPage &) {
                ch.SetRYmin(lo);
                ch.SetRYmax(hi);
            };
        return [lo, hi](TSmithChart &ch, TSmithChartPage &) {
            ch.SetXmin(lo);
            ch.SetXmax(hi);
        };
    }
    if (key == u"Z0") {
        const double v = p.GetFloat();
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.Impedance = v; };
    }
    if (key == u"GCOLOR") {
        const TColor bg = TColor(p.GetInt());
        const TColor border = TColor(p.GetInt());
        const TColor graph = TColor(p.GetInt());
        return [=](TSmithChart &ch, TSmithChartPage &) {
            ch.BackgroundColor = bg;
            ch.BorderColor = border;
            ch.GraphColor = graph;
        };
    }
    if (key == u"DIGITS") {
        const int d = p.GetInt();
        const int md = p.GetInt();
        return [d, md](TSmithChart &ch, TSmithChartPage &) {
            ch.Digits = d;
            ch.markerDigits = md;
        };
    }
    if (key == u"DIVS") {
        const int x = p.GetInt();
        const int y = p.GetInt();
        return [x, y](TSmithChart &ch, TSmithChartPage &) {
            ch.Xinterval = x;
            ch.Yinterval = y;
        };
    }
    if (key == u"SHOWRAXIS" || key == u"SHOWLAXIS") {
        const bool v = p.GetBool();
        if (key == u"SHOWRAXIS")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetShowRightAxis(v); };
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetShowLeftAxis(v); };
    }
    // The key has no value, its presence is the message. A file without it leaves the page's flag
    // untouched here.
    if (key == u"ISLOADPULL")
        return [](TSmithChart &, TSmithChartPage &pg) { pg.IsLoadPull = true; };
    // The first letter picks one of five fonts. The caller has already dealt with an empty key, so
    // key[0] exists, and as only these five letters get in, the default case below is the Y title.
    if (key.contains(u"FONT") && QStringLiteral("AMTXY").contains(key[0])) {
        TColor colour = 0;
        const QFont f = FontFromLine(p.Line, &colour);
        switch (key[0].unicode()) {
        case u'A':
            return [f, colour](TSmithChart &ch, TSmithChartPage &) {
                ch.SetAnnotationFont(f);
                ch.AnnotationFontColor = colour;
            };
        case u'M':
            return [f, colour](TSmithChart &ch, TSmithChartPage &) {
                ch.SetMarkerFont(f);
                ch.MarkerFontColor = colour;
            };
        case u'T':
            return [f, colour](TSmithChart &ch, TSmithChartPage &) {
                ch.SetTitleFont(f);
                ch.TitleFontColor = colour;
            };
        case u'X':
            return [f, colour](TSmithChart &ch, TSmithChartPage &) {
                ch.SetXTitleFont(f);
                ch.XTitleFontColor = colour;
            };
        default:
            return [f, colour](TSmithChart &ch, TSmithChartPage &) {
                ch.SetYTitleFont(f);
                ch.YTitleFontColor = colour;
            };
        }
    }
    if (key == u"TITLE" || key == u"LTITLE" || key == u"RTITLE" || key == u"XTITLE") {
        const QString v = p.GetString();
        if (key == u"TITLE")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetTitle(v); };
        if (key == u"LTITLE")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetLeftTitle(v); };
        if (key == u"RTITLE")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetRightTitle(v); };
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetXTitle(v); };
    }
    if (key == u"LUNITS" || key == u"RUNITS" || key == u"XUNITS") {
        const QString v = p.GetString();
        if (key == u"LUNITS")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.LeftUnits = v; };
        if (key == u"RUNITS")
            return [v](TSmithChart &ch, TSmithChartPage &) { ch.RightUnits = v; };
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.XUnits = v; };
    }
    if (key == u"BWMARKERS") {
        const bool v = p.GetBool();
        return [v](TSmithChart &ch, TSmithChartPage &) { ch.SetBWmarkers(v); };
    }
    static const struct {
        const char16_t *key;
        Tcharttype type;
    } scaleKeys[] = {{u"LOGMAGSCALE", Logmag},
                     {u"LINMAGSCALE", LinMag},
                     {u"PHASESCALE", ct_phase},
                     {u"GRIDRSCALE", GridR},
                     {u"GRIDXSCALE", GridX}};
    // These five keys have the same four numbers and differ only in the entry of ch.Scales they
    // fill. Another remembered scale of this form needs just a new row in the table.
    for (const auto &s : scaleKeys) {
        if (key != QStringView(s.key))
            continue;
        Tscaleval v;
        v.Smin = p.GetFloat();
        v.Smax = p.GetFloat();
        v.Rmin = p.GetFloat();
        v.Rmax = p.GetFloat();
        const Tcharttype t = s.type;
        return [v, t](TSmithChart &ch, TSmithChartPage &) { ch.Scales[std::size_t(t)] = v; };
    }
    // An empty function converts to false, which is how the caller learns that the key is no
    // setting.
    return {};
}

} // namespace

// Appends n points to what the array already holds. Used for the curve's own points and for the
// points of a named segment.
void ReadPointLines(TFileParser &p, int n, TvectorpointArray &into)
{
    CheckLineCount(p, n);
    into.reserve(into.size() + std::size_t(n));
    double v[3];
    for (int k = 0; k < n; ++k) {
        // Lines as the writers write them are read straight from the text.
        if (!TakeNumberLine(p, v, 3)) {
            // The slower way for lines that TakeNumberLine did not accept: NextNumberLine checks
            // that this is a line of numbers at all, then the values are taken one by one.
            NextNumberLine(p, "list of points");
            v[0] = p.GetFloat();
            v[1] = p.GetFloat();
            v[2] = p.GetFloat();
        }
        // The first number is the point's own value, the other two are the real and imaginary
        // part.
        into.push_back(MakeVectorPoint(v[0], Tcomplex{v[1], v[2]}, 0));
    }
    // A project of large pages reads for a while: a list at a time it says
    // how far it has come, and stops when asked to.
    if (!ReadProgress().Report(p.ln, p.size()))
        throw EReadCancelled();
}

// Unlike the properties of a curve, these lines must come in exactly this order: Fx, Fy, FB, then
// Data with its count and lines. The inverse ranges are taken from the file and not worked out
// from the limits. The caller owns the result.
std::unique_ptr<TThinPlateSpline> ReadSpline(TFileParser &p)
{
    auto s = std::make_unique<TThinPlateSpline>();
    p.Expect("Fx");
    ReadTriple(p, s->m_fXMin, s->m_fXMax, s->m_fXInvRange);
    p.Expect("Fy");
    ReadTriple(p, s->m_fYMin, s->m_fYMax, s->m_fYInvRange);
    p.Expect("FB");
    ReadTriple(p, s->m_afB[0], s->m_afB[1], s->m_afB[2]);
    p.Expect("Data");
    const int n = p.GetInt();
    CheckLineCount(p, n);
    // m_iQuantity and the lengths of the three arrays must agree, so all four are set from the
    // same checked count. Each line that follows fills one index in all three arrays.
    s->m_iQuantity = n;
    s->m_afX.resize(std::size_t(n));
    s->m_afY.resize(std::size_t(n));
    s->m_afA.resize(std::size_t(n));
    for (std::size_t k = 0; k < std::size_t(n); ++k) {
        NextNumberLine(p, "spline");
        ReadTriple(p, s->m_afX[k], s->m_afY[k], s->m_afA[k]);
    }
    return s;
}

// The main loop: one keyword at a time until "EndChart", collecting everything in c without
// touching a chart. Lines after "EndChart" are not read, and a key that no branch knows is
// skipped.
static TSmithChartContent ParseSmithKeywords(TFileParser &p, const QString &affix, bool Merge)
{
    TSmithChartContent c;
    for (;;) {
        const QString key = p.GetLine();
        if (key.isEmpty())
            Missing(p, "EndChart");
        if (key == u"ENDCHART")
            break;
        // The version decides how the marker and curve branches read their lines, so this line has
        // to come before the first of them.
        if (key.contains(u"$VER")) {
            c.Version = p.GetInt();
            // The question is put only for versions above 9, as && stops at the first false part.
            // Any answer but OK returns at once with Completed false, the sign that this content
            // is not to be used.
            if (c.Version > 9 &&
                UserPrompt().Ask(TPromptKind::Warning,
                                 "The file was stored with a later version!\nOK to attempt to load?",
                                 pbOk | pbCancel) != pbOk) {
                c.Completed = false;
                return c;
            }
        } else if (key == u"REM") {
            c.Comments << p.GetString();
        } else if (TSetting s = Merge ? TSetting() : ReadSetting(p, key)) {
            c.Settings.push_back(std::move(s));
        } else if (key == u"VMARKER") {
            // The colour comes before the readout type here; the old layout has the two the other
            // way round.
            TVmarker v;
            v.Value = p.GetFloat();
            v.Width = p.GetFloat();
            v.color = TColor(p.GetInt());
            v.ReadoutType = p.GetInt();
            c.Vmarkers.push_back(v);
        } else if (key == u"MARKER") {
            ReadMarker(p, c.Version, c);
        } else if (key == u"TEXT") {
            ReadText(p, c);
        } else if (key == u"CURVE") {
            ReadCurve(p, c.Version, affix, c);
        }
    }
    return c;
}

// Gives every ETrellinError a line number. The parser is made outside the try block so that the
// handler can still ask it for the current line.
TSmithChartContent ParseSmithKeywordText(const QStringList &lines, const QString &affix, bool Merge)
{
    TFileParser p(lines);
    try {
        return ParseSmithKeywords(p, affix, Merge);
    } catch (const EReadError &) {
        // This handler must stay ahead of the general one: an EReadError already names its line,
        // which need not be the current one, and wrapping it again could replace that line.
        throw;
    } catch (const ETrellinError &e) {
        // A value that is no value of its kind ("maybe" for a yes or no).
        RaiseReadError(p.ln, QString::fromUtf8(e.what()));
    }
}
