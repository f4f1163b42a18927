// The old layout of the Smith chart file (versions 1 to 7): a header of
// "$" keyword lines, then comma-separated data lines. Files of a later
// version go to the keyword reader.

#include "charts/SmithChart.h"
#include "chartfiles/ChartFileText.h"
#include "chartfiles/SmithChartFile.h"
#include "chartfiles/SmithChartRecords.h"
#include "numeric/Errors.h"
#include "platform/ReadError.h"

namespace {

using TSetting = std::function<void(TSmithChart &, TSmithChartPage &)>;

// Hands out the file's lines trimmed, skipping empty lines; comment lines
// go to the comments unless they carry a keyword ("!$" or "'$").
class TOldLines {
public:
    // Both lists are held by reference, so they have to outlive this object. Comments go straight
    // into the caller's list while lines are being taken.
    TOldLines(const QStringList &lines, QStringList &comments) : FLines(lines), FComments(comments) {}

    // An empty text at the end of the lines.
    QString Take()
    {
        while (FNext < FLines.size()) {
            // Set for blank and comment lines too, so after Take it is the position of the last
            // line looked at, even when the end was reached.
            Last = int(FNext);
            const QString s = FLines[FNext++].trimmed();
            if (s.isEmpty())
                continue;
            if (s[0] == u'!' || s[0] == u'\'') {
                // Removes just the comment mark: "!$VER 5" is handed out as "$VER 5", so callers
                // see one form of keyword line.
                if (s.size() > 1 && s[1] == u'$')
                    return s.mid(1);
                FComments << s.mid(1);
                continue;
            }
            return s;
        }
        // Blank lines are skipped above, so an empty result can only mean the end; callers use
        // isEmpty() as their end test.
        return {};
    }

    // Counts all lines not yet taken, blank ones and comments included, so it is an upper limit
    // for what Take can still hand out.
    qsizetype Remaining() const { return FLines.size() - FNext; }

    int Last = 0; // the position of the last line taken, the first line being 0

private:
    const QStringList &FLines;
    QStringList &FComments;
    qsizetype FNext = 0;
};

using TFields = TChartFileFields;

// The caller gives the start of the sentence: "The $CSTYLE line's" and 3 make "The $CSTYLE line's
// curve 3 is not in the file."
[[noreturn]] void NoSuchCurve(const QString &what, int n)
{
    throw ERangeError((what + " curve " + QString::number(n) + " is not in the file.").toStdString());
}

// Reads one file, once: Run moves the collected content out at its end. The object should not be
// copied, because the line source inside it holds a reference to this object's own comment list.
class TOldReader {
public:
    TOldReader(const QStringList &lines, const QString &affix, bool merge)
        : L(lines, C.Comments), FAffix(affix), FMerge(merge)
    {
    }

    // Nothing for a file of a later version: the keyword reader takes it.
    std::optional<TSmithChartContent> Run();
    // The line a failure is on, counted from 1.
    int LastLine() const { return (FFailedLine ? FFailedLine : L.Last) + 1; }

private:
    // True when the header ended at a key not listed (its text stays pending).
    bool HeaderLine(const QString &line);
    // Drops the setting when merging. The caller has taken the values from the line by then, so
    // the line is used up either way.
    void Setting(TSetting s)
    {
        if (!FMerge)
            C.Settings.push_back(std::move(s));
    }
    void ChangeFont(QChar letter, std::function<void(QFont &, TColor &)> change);
    void NewFont(QChar letter, TFields &f);
    void OldFont(QChar letter, const QString &part, TFields &f);
    void Text(TFields &f);
    void Marker(TFields &f);
    void Curve(TFields &f);
    void NamesLine(const QString &line);
    bool SpecialLine(const QString &line);
    // The reference points into C.Curves and holds until the next curve is added.
    void DataLine(const QString &line);
    // The curve a line names by its place in the file; what: the line's kind.
    TSmithCurveRec &FileCurve(int n, const QString &what)
    {
        if (n < 0 || n >= int(C.Curves.size()))
            NoSuchCurve("The " + what, n);
        return C.Curves[std::size_t(n)];
    }
    // HasFreqs marks the first call, so the starting value of MinFreq takes no part: 2, 1 and 3
    // give 2, then 1, then 1.
    void AddFreq(double f)
    {
        C.MinFreq = C.HasFreqs ? std::min(C.MinFreq, f) : f;
        C.HasFreqs = true;
    }

    // Must stay declared before L: members are built in this order, and L binds to C.Comments in
    // the constructor.
    TSmithChartContent C;
    TOldLines L;
    QString FAffix;
    bool FMerge;
    // The layout of the data lines: 0 for one frequency shared by all curves of a line, anything
    // else for a frequency in front of each curve's values. See DataLine.
    int FStore = 0;
    bool FLaterVersion = false;
    // The text that ended the header. Versions before 6 have their curve names in it.
    QString FPending;
    std::vector<int> FMarkerLines; // the line of each marker
    int FFailedLine = 0;           // a failure found after its line was read
};

// The fonts' letters in the files: annotation, marker, title, X title, Y title.
const QString FontLetters = QStringLiteral("AMTXY");

// Goes through the file in three steps: header lines, then for versions before 6 the line of curve
// names, then data lines mixed with special lines. Each step depends on what the one before it
// found, such as the version, FStore and the list of curves.
std::optional<TSmithChartContent> TOldReader::Run()
{
    QString line = L.Take();
    for (;;) {
        // A header must be followed by some other line, so a file that stops here is refused even
        // if all its header lines were good.
        if (line.isEmpty())
            throw ETrellinError("The file ends inside its header");
        if (!line.startsWith(u'$')) {
            FPending = line;
            break;
        }
        if (HeaderLine(line))
            break;
        // Gives up as soon as the version is known. What was collected so far goes away with this
        // reader, and the keyword reader starts again from the first line.
        if (FLaterVersion)
            return std::nullopt;
        line = L.Take();
    }
    // From version 6 on the curves come from their own "$CURVE" header lines, and the pending text
    // is not used.
    if (C.Version < 6)
        NamesLine(FPending);
    for (line = L.Take(); !line.isEmpty(); line = L.Take()) {
        // SpecialLine goes first because its lines would otherwise be read as numbers. Without any
        // curve a data line has nowhere to go and is skipped.
        if (SpecialLine(line) || C.Curves.empty())
            continue;
        DataLine(line);
    }
    // Checked only now because in the header a marker may stand before the curve it names. The
    // number -1 is let through, any other negative one is an error.
    for (std::size_t i = 0; i < C.Markers.size(); ++i)
        if (const int n = C.Markers[i].Curve; n != -1 && (n < 0 || n >= int(C.Curves.size()))) {
            // L.Last is at the end of the file by this time, so the error needs the line noted
            // when the marker was read.
            FFailedLine = FMarkerLines[i];
            NoSuchCurve(QStringLiteral("The marker's"), n);
        }
    return std::move(C);
}

bool TOldReader::HeaderLine(const QString &line)
{
    // The key runs from behind the "$" to the first blank: in "$VER 5" the blank is at 4, so three
    // characters from position 1 give "VER" and the rest is "5". Without a blank the whole line is
    // the key and there are no fields.
    const qsizetype blank = line.indexOf(u' ');
    const QString key = blank < 0 ? line.mid(1) : line.mid(1, blank - 1);
    TFields f(blank < 0 ? QString() : line.mid(blank + 1));
    if (key == u"VER") {
        C.Version = f.Rounded();
        // Run looks at this flag right after the line, so the version line has to come before
        // anything that the old layout would read differently.
        FLaterVersion = C.Version > 7;
    } else if (key == u"STORE") {
        FStore = f.Int();
    } else if (key == u"LINEWIDTH") {
        const int v = f.Int();
        C.Settings.push_back([v](TSmithChart &ch, TSmithChartPage &) { ch.LineWidth = v; });
    } else if (key == u"GRID") {
        const int v = f.Int();
        C.Settings.push_back([v](TSmithChart &ch, TSmithChartPage &) { ch.GridType = v; });
    } else if (key == u"UNITS") {
        const QString v = f.Take();
        Setting([v](TSmithChart &ch, TSmithChartPage &) { ch.XUnits = v; });
    } else if (key == u"DIVS") {
        const int x = f.Int();
        const int y = f.Int();
        C.Settings.push_back([x, y](TSmithChart &ch, TSmithChartPage &) {
            ch.Xinterval = x;
            ch.Yinterval = y;
        });
    } else if (key == u"XTITLE") {
        const QString v = f.Take();
        Setting([v](TSmithChart &ch, TSmithChartPage &) { ch.SetXTitle(v); });
    } else if (key == u"SCALE") {
        // Kept by old writers only; nothing reads it.
    } else if (key == u"XSCALE" || key == u"LEFTSCALE" || key == u"RIGHTSCALE") {
        const double lo = f.Float();
        const double hi = f.Float();
        if (key == u"XSCALE")
            Setting([lo, hi](TSmithChart &ch, TSmithChartPage &) {
                ch.SetXmin(lo);
                ch.SetXmax(hi);
            });
        else if (key == u"LEFTSCALE")
            Setting([lo, hi](TSmithChart &ch, TSmithChartPage &) {
                ch.SetLYmin(lo);
                ch.SetLYmax(hi);
            });
        else
            Setting([lo, hi](TSmithChart &ch, TSmithChartPage &) {
                ch.SetRYmin(lo);
                ch.SetRYmax(hi);
            });
    } else if (key == u"DIGITS") {
        const int d = f.Int();
        const int md = f.Int();
        Setting([d, md](TSmithChart &ch, TSmithChartPage &) {
            ch.Digits = d;
            ch.markerDigits = md;
        });
    } else if (key == u"GCOLOR") {
        const TColor bg = TColor(f.Rounded());
        const TColor border = TColor(f.Rounded());
        const TColor graph = TColor(f.Rounded());
        Setting([=](TSmithChart &ch, TSmithChartPage &) {
            ch.BackgroundColor = bg;
            ch.BorderColor = border;
            ch.GraphColor = graph;
        });
    } else if (key == u"Z0") {
        // The impedance is taken as a whole number here, whereas the keyword layout reads it as a
        // floating-point value.
        const int v = f.Rounded();
        Setting([v](TSmithChart &ch, TSmithChartPage &) { ch.Impedance = v; });
    } else if (key == u"SHOWRAXIS") {
        C.Settings.push_back([](TSmithChart &ch, TSmithChartPage &) { ch.SetShowRightAxis(true); });
    } else if (key == u"TITLE") {
        if (FMerge) {
            // When merging, the chart keeps its own title, and the title of the file is added to
            // the comments instead of being lost.
            C.Comments << f.Rest;
        } else {
            const QString v = f.Take();
            C.Settings.push_back([v](TSmithChart &ch, TSmithChartPage &) { ch.SetTitle(v); });
        }
    } else if (key == u"LTITLE" || key == u"RTITLE") {
        const QString v = f.Take();
        if (key == u"LTITLE")
            Setting([v](TSmithChart &ch, TSmithChartPage &) { ch.SetLeftTitle(v); });
        else
            Setting([v](TSmithChart &ch, TSmithChartPage &) { ch.SetRightTitle(v); });
    } else if (key == u"ISLOADPULL") {
        // Besides marking the page, this turns off the display of frequencies, which the same key
        // in the keyword layout does not do.
        C.Settings.push_back([](TSmithChart &ch, TSmithChartPage &pg) {
            ch.ShowFreqs = false;
            pg.IsLoadPull = true;
        });
    } else if (key.size() == 5 && key.endsWith(u"FONT") && FontLetters.contains(key[0])) {
        // Two spellings exist. Five characters with the letter in front, as "TFONT", hold a whole
        // font in one line.
        NewFont(key[0], f);
    } else if (key.size() > 5 && key.startsWith(u"FONT") && FontLetters.contains(key[4])) {
        // In the other spelling the letter follows: "FONTTNAME" has 'T' at position 4 and the part
        // "NAME" from position 5. The length test above makes sure that there is a part.
        OldFont(key[4], key.mid(5), f);
    } else if (key == u"VMARKER") {
        TVmarker v;
        v.Value = f.Float();
        v.Width = f.Float();
        v.ReadoutType = f.Int();
        v.color = TColor(f.Int());
        C.Vmarkers.push_back(v);
    } else if (key == u"MARKER") {
        Marker(f);
    } else if (key == u"TEXT") {
        Text(f);
    } else if (key == u"CURVE") {
        Curve(f);
    } else if (!f.Empty()) {
        // An unlisted key with text behind it ends the header: "$ABC S11,S21" leaves "S11,S21"
        // pending for NamesLine. That is why a key that is known but not used, like SCALE, needs
        // its own empty branch. An unlisted key without text is passed over.
        FPending = f.Rest.trimmed();
        return true;
    }
    return false;
}

// The number is the letter's position in FontLetters. This switch and the two below must keep the
// same order as that string, with the Y title as default.
QFont FontOf(const TSmithChart &ch, int which)
{
    switch (which) {
    case 0: return ch.AnnotationFont();
    case 1: return ch.MarkerFont();
    case 2: return ch.TitleFont();
    case 3: return ch.XTitleFont();
    default: return ch.YTitleFont();
    }
}

// Returns a reference, so a change function writes the colour straight into the chart. The font,
// in contrast, is a copy and has to go back through SetFontOf.
TColor &FontColourOf(TSmithChart &ch, int which)
{
    switch (which) {
    case 0: return ch.AnnotationFontColor;
    case 1: return ch.MarkerFontColor;
    case 2: return ch.TitleFontColor;
    case 3: return ch.XTitleFontColor;
    default: return ch.YTitleFontColor;
    }
}

void SetFontOf(TSmithChart &ch, int which, const QFont &f)
{
    switch (which) {
    case 0: ch.SetAnnotationFont(f); break;
    case 1: ch.SetMarkerFont(f); break;
    case 2: ch.SetTitleFont(f); break;
    case 3: ch.SetXTitleFont(f); break;
    default: ch.SetYTitleFont(f); break;
    }
}

// The font is fetched when the setting runs, not while the file is read. So several lines can each
// change one field: a size line run after a name line finds the new name in place and keeps it.
void TOldReader::ChangeFont(QChar letter, std::function<void(QFont &, TColor &)> change)
{
    Setting([which = int(FontLetters.indexOf(letter)), change](TSmithChart &ch, TSmithChartPage &) {
        QFont f = FontOf(ch, which);
        change(f, FontColourOf(ch, which));
        SetFontOf(ch, which, f);
    });
}

// Letter + "FONT": colour, height, style bits and the name as the rest.
void TOldReader::NewFont(QChar letter, TFields &f)
{
    const TColor colour = TColor(f.Int());
    const int points = FontPointsFromHeight(f.Int());
    const int style = f.Int();
    // The name is the last item and takes all the text left, so a comma in it does no harm.
    const QString name = f.Rest.trimmed();
    ChangeFont(letter, [=](QFont &font, TColor &c) {
        font.setFamily(name);
        // QFont accepts only point sizes above 0; for any other value the font keeps the size it
        // has.
        if (points > 0)
            font.setPointSize(points);
        AddFontStyleBits(font, style);
        c = colour;
    });
}

// "FONT" + letter + NAME, SIZE, COLOR or STYLE: one field of a font.
void TOldReader::OldFont(QChar letter, const QString &part, TFields &f)
{
    if (part == u"NAME") {
        const QString name = f.Rest.trimmed();
        ChangeFont(letter, [name](QFont &font, TColor &) { font.setFamily(name); });
    } else if (part == u"SIZE") {
        const int size = f.Int();
        ChangeFont(letter, [size](QFont &font, TColor &) {
            if (size > 0)
                font.setPointSize(size);
        });
    } else if (part == u"COLOR") {
        const TColor colour = TColor(f.Int());
        ChangeFont(letter, [colour](QFont &, TColor &c) { c = colour; });
    } else if (part == u"STYLE") {
        const int style = f.Int();
        ChangeFont(letter, [style](QFont &font, TColor &) { AddFontStyleBits(font, style); });
    }
}

void TOldReader::Text(TFields &f)
{
    TSmithTextRec t;
    t.Left = f.Float();
    t.Top = f.Float();
    // Versions before 7 have no second position, and the count follows directly. Reading it
    // regardless would take the count for a coordinate.
    if (C.Version >= 7) {
        t.Left1 = f.Float();
        t.Top1 = f.Float();
    }
    const int n = f.Rounded();
    // Taking the font line moves L.Last on, so the position of the heading is kept for an error
    // about its count.
    const int countLine = L.Last;
    const QString fontLine = L.Take();
    if (fontLine.contains(u"$FONT")) {
        // Skips the five characters of "$FONT" and the separator behind them.
        TFields ff(fontLine.mid(6));
        ff.Int(); // colour: annotations are drawn in the annotation font's colour
        const int height = ff.Int();
        const int style = ff.Int();
        // The style is passed as 0 here because the file's style bits are added in the next step.
        QFont font = SmithFileFont(ff.Rest.trimmed(), FontPointsFromHeight(height), 0);
        AddFontStyleBits(font, style);
        t.Font = font;
    }
    if (n < 0 || n > L.Remaining()) {
        FFailedLine = countLine;
        throw ETrellinError(("The text's line count " + QString::number(n) + " exceeds the lines that follow")
                                .toStdString());
    }
    // Each line of text has one mark character in front, which is cut off. As Take trims the line
    // before that, the mark also keeps blanks at the start of the text from being lost.
    for (int k = 0; k < n; ++k)
        t.Lines << L.Take().mid(1);
    C.Texts.push_back(std::move(t));
}

// The curve number is not checked here, since its curve may come later in the header; Run does so
// at the end.
void TOldReader::Marker(TFields &f)
{
    TSmithMarkerRec m;
    m.Curve = f.Rounded();
    m.Index = f.Rounded();
    m.xpos = f.Float();
    m.ypos = f.Float();
    if (C.Version >= 7) {
        m.lxpos = f.Float();
        m.lypos = f.Float();
    }
    // The delta flag is an optional last field. When it is missing, the record's default stays.
    if (!f.Empty())
        m.IsDelta = f.Rounded() == 1;
    C.Markers.push_back(m);
    // Pushed together with the marker so that both lists share one index, which Run relies on when
    // it looks up the line.
    FMarkerLines.push_back(L.Last);
}

void TOldReader::Curve(TFields &f)
{
    TSmithCurveRec r;
    r.Legend = f.Take() + FAffix;
    r.Units = f.Take();
    r.Color = TColor(f.Int());
    const bool enabled = f.Int() == 1;
    const int style = f.Int();
    const int shape = f.Int();
    // Checked before the casts below, which would turn any number into an enum value without
    // complaint. Pline is the highest shape allowed.
    if (style < 0 || style > 1 || shape < 0 || shape > Pline)
        throw ETrellinError("Invalid curve style");
    r.Set.push_back([enabled, style, shape](TVectCurve &k) {
        k.Enabled = enabled;
        k.Style = TcurveStyle(style);
        k.MarkerType = Tshape(shape);
    });
    C.Curves.push_back(std::move(r));
}

// Makes one curve for each name, in the order in which DataLine later hands out the values of a
// line.
void TOldReader::NamesLine(const QString &line)
{
    TFields f(line);
    bool first = true;
    while (!f.Empty()) {
        TSmithCurveRec r;
        r.Legend = f.Take() + FAffix;
        // In a plain read the first curve keeps the colour set below and the others are marked for
        // cycling: three names give false, true, true. When merging, all of them are marked.
        r.CycleColour = !first || FMerge;
        r.ChartUnits = true;
        r.Color = 255;
        first = false;
        C.Curves.push_back(std::move(r));
    }
}

// Handles a line that adds to a curve already known and returns true for it; false leaves the line
// to DataLine.
bool TOldReader::SpecialLine(const QString &line)
{
    // The position in this list is the case number in the switch below, so the two have to be
    // changed together.
    static const QString keys[] = {"$SEGMENT", "$CSTYLE", "$CURVEINFO", "$SPLINE"};
    for (int k = 0; k < 4; ++k) {
        const qsizetype at = line.indexOf(keys[k]);
        if (at < 0)
            continue;
        // Continues behind the key and one separator. "$SEGMENT 0,5,9" leaves "0,5,9": curve 0
        // gets two segments, with the values 5 and 9.
        TFields f(line.mid(at + keys[k].size() + 1));
        TSmithCurveRec &c = FileCurve(f.Int(), keys[k] + " line's");
        switch (k) {
        case 0:
            while (!f.Empty()) {
                TSmithSegmentRec s;
                s.value = f.Int();
                c.Segments.push_back(std::move(s));
            }
            break;
        case 1:
            // Each further value adds another setter for the same field, so when they run in order
            // the last one stands.
            while (!f.Empty()) {
                const int style = f.Int();
                if (style < 0 || style > 1)
                    throw ETrellinError("Invalid curve style");
                c.Set.push_back([style](TVectCurve &v) { v.Style = TcurveStyle(style); });
            }
            break;
        case 2:
            while (!f.Empty()) {
                const QString title = f.Take();
                const QString units = f.Take();
                c.Set.push_back([title, units](TVectCurve &v) {
                    v.Title = title;
                    v.Units = units;
                });
            }
            break;
        default: {
            auto s = std::make_unique<TThinPlateSpline>();
            s->m_fXMin = f.Float();
            s->m_fXMax = f.Float();
            s->m_fXInvRange = f.Float();
            s->m_fYMin = f.Float();
            s->m_fYMax = f.Float();
            s->m_fYInvRange = f.Float();
            // The spline goes on in the next line, whose first eight characters are not data. That
            // line starts with the number of points and the three FB values, and the long list
            // follows.
            TFields cont(L.Take().mid(8));
            s->m_iQuantity = cont.Rounded();
            if (s->m_iQuantity < 0)
                throw ETrellinError("Invalid spline size");
            for (double &b : s->m_afB)
                b = cont.Float();
            // The values run on over as many continuation lines as they need;
            // the file's end before the last one is an error.
            const auto next = [&] {
                // A loop and not a single test, because a continuation line may hold no value at
                // all behind its first eight characters.
                while (cont.Empty()) {
                    const QString more = L.Take();
                    if (more.isEmpty())
                        throw ETrellinError("The file ends inside a spline");
                    cont = TFields(more.mid(8));
                }
                return cont.Float();
            };
            // The values come array by array: for two points that is x0, x1, y0, y1, a0, a1,
            // whereas the keyword layout has x, y and a of one point in each line. The arrays grow
            // as values arrive, so a count that is too large ends in the error above and not in a
            // large allocation.
            for (parray *a : {&s->m_afX, &s->m_afY, &s->m_afA})
                for (int i = 0; i < s->m_iQuantity; ++i)
                    a->push_back(next());
            c.Spline = std::move(s);
        }
        }
        return true;
    }
    return false;
}

void TOldReader::DataLine(const QString &line)
{
    TFields f(line);
    if (FStore == 0) {
        const double freq = f.Float();
        // Set for each line of this form, even when no curve has a value in it, while AddFreq
        // counts only frequencies that gave a point.
        C.LastFreq = freq;
        for (TSmithCurveRec &c : C.Curves) {
            // Taken as text first, since an empty field means that the curve has no point at this
            // frequency. With two curves "2,,0.3,0.4" gives the first curve nothing and the second
            // one the value 0.3, 0.4 at frequency 2.
            const QString re = f.Take();
            if (re.isEmpty())
                continue;
            const double im = f.Float();
            c.Points.push_back(MakeVectorPoint(freq, Tcomplex{StrToFloatDot(re.toStdString()), im}, 0));
            AddFreq(freq);
        }
        return;
    }
    for (TSmithCurveRec &c : C.Curves) {
        const QString fq = f.Take();
        if (fq.isEmpty()) {
            // The two values of the missing point are taken and dropped to keep the next curve in
            // step. In "1,5,6,,,,2,7,8" the second curve has three empty fields, and the third
            // starts correctly at 2.
            f.Take();
            f.Take();
            continue;
        }
        const double freq = StrToFloatDot(fq.toStdString());
        const double re = f.Float();
        const double im = f.Float();
        C.LastFreq = freq;
        c.Points.push_back(MakeVectorPoint(freq, Tcomplex{re, im}, 0));
        AddFreq(freq);
    }
}

} // namespace

// The entry for text of any version: the old reader starts, and its header decides whether it goes
// on. The reader is made outside the try block because the handler asks it for the line at fault.
TSmithChartContent ParseSmithChartText(const QStringList &lines, const QString &affix, bool Merge)
{
    TOldReader r(lines, affix, Merge);
    std::optional<TSmithChartContent> c;
    try {
        c = r.Run();
    } catch (const ETrellinError &e) {
        RaiseReadError(r.LastLine(), QString::fromUtf8(e.what()));
    }
    // Outside the try block on purpose: the keyword reader puts its own line numbers into its
    // errors, and the handler above would replace them with the old reader's last line.
    if (!c)
        return ParseSmithKeywordText(lines, affix, Merge);
    return std::move(*c);
}
