/*
 * Writes a geometry as lines of "Key=value" and reads such lines back. Layers and their objects
 * are blocks that run to an "End" line, and ports name their layer and item by index, so a port's
 * line has to come after its layer. TGeometryReader steps through the text with Next(), which
 * leaves the key and value of the current line in members for the block readers. Parsing fills a
 * separate model that replaces the caller's geometry only when the whole text was accepted; any
 * failure is raised with its line number.
 */
#include "layout/GeometryFile.h"

#include "data/FileParser.h"
#include "data/TextFile.h"
#include "layout/GeometryModel.h"
#include "layout/KeywordText.h"
#include "layout/LayerStack.h"
#include "numeric/Errors.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace {

// The kind words in the order of TgeometryTool. Old files have no word for
// paths and arcs: an unknown word takes the kind of the object before.
constexpr std::array<const char *, 9> kKindWords = {"None", "Rect", "Poly", "Ellipse", "Port",
                                                    "Via",  "Select", "Path", "Arc"};

QString Pair(double a, double b)
{
    return RealText(a) + "," + RealText(b);
}

void WriteObject(QStringList &F, const QString &I, const TPolyItem &it, const TBrush &brush)
{
    // The indent is for the human eye only: the reader trims each line.
    const QString J = I + "  ";
    F << I + "Object=" + GeometryKindWord(it.Shape);
    F << J + "Pos=" + Pair(it.Left, it.Top);
    F << J + "Size=" + Pair(it.Width(), it.Height());
    F << J + "LineStyle=" + PenToStr(it.Pen);
    // The brush belongs to the model, so each object repeats the same one. ReadObject has no
    // branch for this key and passes over it.
    F << J + "FillStyle=" + BrushToStr(brush);
    if (it.Shape == gtPath)
        F << J + "Path=" + RealText(it.Size);
    if (it.Shape == gtArc)
        F << J + "Arc=" + RealText(it.Start) + "," + RealText(it.Delta) + "," + RealText(it.Size);
    // This key and the next are written only when they differ from the plain case; the reader
    // leaves an item's initial value where a key is absent.
    if (it.orientation != 0)
        F << J + "Turn=" + RealText(it.orientation);
    if (!it.Visible)
        F << J + "Visible=FALSE";
    for (const QString &t : it.Text)
        F << J + "Text=" + t;
    // The font name comes last because it may hold commas itself.
    if (!it.Text.isEmpty())
        F << J + "Font=" + QString::number(std::int32_t(it.Font.Color)) + "," + QString::number(it.Font.Size) + "," +
                 QString::number(it.Font.Style) + "," + it.Font.Name;
    for (int k = 0; k < it.PointCount(); ++k)
        F << J + "Point=" + Pair(it.Points().GetVertex(k).x, it.Points().GetVertex(k).y);
    F << I + "End";
}

// ---------------------------------------------------------------- reading

class TGeometryReader {
public:
    // Only a reference to the lines is kept, so they must outlive the reader. The stack may be
    // null.
    TGeometryReader(const QStringList &lines, const TLayerStack *stack) : F(lines), Stack(stack) {}

    void Read(TGeometryModel &m);

private:
    [[noreturn]] void Fail(const QString &what) const { RaiseReadError(ln, what); }
    // Takes the next line that is neither empty nor a comment; false at the end.
    bool Next();
    // The next line of a block, which must come before its "End".
    void NextInBlock(const QString &what);
    // The value's fields: exactly count of them, or at least count when the last may hold commas.
    QStringList Fields(int count, bool exact = true) const;
    double Real(const QString &s) const;
    double Positive(const QString &s) const;
    int Int(const QString &s) const;
    void ReadLayer(TGeometryModel &m);
    void ReadObject(TgeomLayer &layer);
    void ReadPort(TGeometryModel &m);

    const QStringList &F;
    const TLayerStack *Stack;
    int ln = 0; // 1-based number of the current line, the index of the next
    QString RawKey; // as written, for messages
    QString Key;    // upper case
    QString Value;
    TgeometryTool LastKind = gtnone;
};

bool TGeometryReader::Next()
{
    while (ln < F.size()) {
        // The index moves on as the line is taken, which makes ln the 1-based number of the line
        // that Fail reports.
        const QString line = TrimLine(F[ln++]);
        if (line.isEmpty() || line.startsWith(u'!'))
            continue;
        // Only the first "=" splits the line, so "Text=a=b" has the value "a=b". A line without
        // one, such as "End", is all key with an empty value.
        const qsizetype eq = line.indexOf(u'=');
        RawKey = (eq < 0 ? line : line.left(eq)).trimmed();
        Key = RawKey.toUpper();
        Value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        return true;
    }
    return false;
}

void TGeometryReader::NextInBlock(const QString &what)
{
    // A block ends only at its "End", so running out of lines inside one is an error, not a normal
    // finish.
    if (!Next())
        Fail("The file ends before the \"End\" of " + what + ".");
}

QStringList TGeometryReader::Fields(int count, bool exact) const
{
    QStringList f = Value.split(u',');
    for (QString &s : f)
        s = s.trimmed();
    // The count is checked here so that callers can index the fields freely: "10, 20" gives "10"
    // and "20", while "10" alone fails for a count of 2.
    if (f.size() < count || (exact && f.size() > count))
        Fail(QStringLiteral("\"%1=\" needs %2 values separated by commas.").arg(RawKey).arg(count));
    return f;
}

double TGeometryReader::Real(const QString &s) const
{
    double v = 0;
    try {
        v = StrToFloatDot(s.toStdString());
    } catch (const ETrellinError &e) {
        // The conversion error knows no position; raising it again through Fail adds the line
        // number.
        Fail(QString::fromStdString(e.what()));
    }
    // An infinity or NaN would spread through the view and outline arithmetic, so it is stopped
    // here.
    if (!std::isfinite(v))
        Fail("'" + s + "' is not a finite number.");
    return v;
}

double TGeometryReader::Positive(const QString &s) const
{
    const double v = Real(s);
    // Real has already turned away NaN, which this comparison would let through.
    if (v <= 0)
        Fail("'" + s + "' must be above 0.");
    return v;
}

int TGeometryReader::Int(const QString &s) const
{
    try {
        return StrToIntStrict(s);
    } catch (const ETrellinError &e) {
        Fail(QString::fromStdString(e.what()));
    }
}

void TGeometryReader::Read(TGeometryModel &m)
{
    m.clear();
    // Loading stays set until the end of the text. On a failure it is never cleared, which does no
    // harm to the caller's model because ReadGeometry passes in one of its own.
    m.Loading = true;
    bool haveOrigin = false;
    bool haveOldPos = false;
    Tvertex oldPos;
    int active = 0;
    int activeLine = 0;
    while (Next()) {
        // Keys are compared in upper case and may come in any order, apart from ports after their
        // layers. A key that no branch knows is skipped without an error.
        if (Key == "VIEW" || Key == "SIZE") {
            const QStringList f = Fields(2);
            m.ViewWidth = Positive(f[0]);
            m.ViewHeight = Positive(f[1]);
        } else if (Key == "ORIGIN") {
            const QStringList f = Fields(2);
            m.Hcenter = Real(f[0]);
            m.Vcenter = Real(f[1]);
            haveOrigin = true;
        } else if (Key == "POS") {
            // Old files give the view's left and bottom.
            const QStringList f = Fields(2);
            oldPos = {Real(f[0]), Real(f[1])};
            haveOldPos = true;
        } else if (Key == "BOX") {
            const QStringList f = Fields(2);
            m.Worldwidth = Positive(f[0]);
            m.WorldHeight = Positive(f[1]);
        } else if (Key == "GRID") {
            const QStringList f = Fields(2);
            m.XGridSize = Positive(f[0]);
            m.YGridSize = Positive(f[1]);
        } else if (Key == "LAYER") {
            ReadLayer(m);
        } else if (Key == "ACTIVELAYER") {
            active = Int(Value);
            // Whether the layer exists is known only after the last line, so the line number is
            // kept for the message.
            activeLine = ln;
        } else if (Key == "PORT") {
            ReadPort(m);
        } else if (Key == "DEEMBED") {
            const QStringList f = Fields(4);
            for (int k = 0; k < 4; ++k)
                m.DeembedPlanes[std::size_t(k)] = Real(f[k]);
        } else if (Key == "OBJECT") {
            Fail(QStringLiteral("An object outside a layer."));
        }
    }
    // Worked out after the loop, as the view's size may follow the position. Pos=10,20 with
    // View=100,50 puts the centre at (60, 45). An Origin line wins over the old form wherever it
    // stands.
    if (haveOldPos && !haveOrigin) {
        m.Hcenter = oldPos.x + m.ViewWidth / 2;
        m.Vcenter = oldPos.y + m.ViewHeight / 2;
    }
    // Without an Activelayer line the index stays 0, which exists as soon as there is one layer.
    // In a geometry without layers the index is not looked at.
    if (m.LayerCount() > 0) {
        if (!m.GetLayer(active)) {
            ln = activeLine;
            Fail(QStringLiteral("The active layer %1 does not exist.").arg(active));
        }
        m.SetActivelayer(active);
    }
    m.Loading = false;
    // Cleared last, so that building the model does not leave it marked as changed.
    m.DataChanged = false;
}

void TGeometryReader::ReadLayer(TGeometryModel &m)
{
    // The layer is in the model from the start, with these values standing until the block's own
    // keys replace them.
    TgeomLayer &layer = *m.AddLayer(Value, 0x0000FF, 0.5);
    // The name is put together before the loop, because NextInBlock overwrites Value.
    const QString what = "layer \"" + Value + "\"";
    // A kind is carried over between objects of one layer only; an unknown word on a layer's first
    // object gives gtnone.
    LastKind = gtnone;
    for (NextInBlock(what); Key != "END"; NextInBlock(what)) {
        if (Key == "COLOR") {
            layer.color = TColor(Int(Value));
        } else if (Key == "DEPTH") {
            layer.Depth = Real(Value);
        } else if (Key == "DIEL") {
            const QStringList f = Fields(3);
            layer.Er = Real(f[0]);
            layer.Tand = Real(f[1]);
            layer.Cond = Real(f[2]);
        } else if (Key == "VISIBLE") {
            // The value is compared with case, so anything but "TRUE" hides the layer. Without the
            // key it keeps its initial visibility.
            layer.visible = Value == "TRUE";
        } else if (Key == "MAP") {
            layer.MappingName = Value;
            // Without a stack the mapping stays null, but the name read above is kept.
            layer.Mapping = Stack ? Stack->FindLayerEx(Value) : nullptr;
        } else if (Key == "OBJECT") {
            ReadObject(layer);
        } else if (Key == "LAYER") {
            // A new layer here means that an "End" is missing. Passing over it would let the inner
            // layer's keys overwrite those of the outer one.
            Fail("A layer inside " + what + ".");
        }
    }
}

void TGeometryReader::ReadObject(TgeomLayer &layer)
{
    auto item = std::make_unique<TPolyItem>();
    // LastKind changes only when a word matches, and the index in the table is the kind's number.
    // After a "Rect", an object with an unknown word is a rectangle too.
    for (std::size_t k = 0; k < kKindWords.size(); ++k)
        if (Value.compare(QLatin1String(kKindWords[k]), Qt::CaseInsensitive) == 0)
            LastKind = TgeometryTool(k);
    item->Shape = LastKind;
    const QString what = "object \"" + Value + "\"";
    for (NextInBlock(what); Key != "END"; NextInBlock(what)) {
        if (Key == "POS") {
            const QStringList f = Fields(2);
            item->Left = Real(f[0]);
            item->Top = Real(f[1]);
        } else if (Key == "SIZE") {
            const QStringList f = Fields(2);
            // The file's points are as written: a size scales none of them.
            item->SetExtent(Real(f[0]), Real(f[1]));
        } else if (Key == "LINESTYLE") {
            const QStringList f = Fields(3);
            item->Pen = {TColor(Int(f[0])), Int(f[1]), Int(f[2])};
        } else if (Key == "VISIBLE") {
            item->Visible = Value == "TRUE";
        } else if (Key == "POINT") {
            const QStringList f = Fields(2);
            item->AddPolyLine(Real(f[0]), Real(f[1]));
        } else if (Key == "TEXT") {
            item->Text << Value;
        } else if (Key == "FONT") {
            // Here 4 is a minimum: further commas belong to the name, which is cut from the raw
            // value. "0,10,0,One,Two" gives the name "One,Two".
            const QStringList f = Fields(4, false);
            item->Font.Color = TColor(Int(f[0]));
            item->Font.Size = Int(f[1]);
            item->Font.Style = Int(f[2]);
            item->Font.Name = Value.section(u',', 3).trimmed();
        } else if (Key == "PATH") {
            item->Size = Real(Value);
        } else if (Key == "ARC") {
            const QStringList f = Fields(3);
            item->Start = Real(f[0]);
            item->Delta = Real(f[1]);
            item->Size = Real(f[2]);
        } else if (Key == "TURN") {
            item->orientation = Real(Value);
        } else if (Key == "OBJECT" || Key == "LAYER") {
            // An object or layer inside an object points to a missing "End", as in ReadLayer.
            Fail("\"" + RawKey + "=\" inside " + what + ".");
        }
    }
    // Whatever the item has worked out from its outline is discarded once all its keys are in.
    item->Invalidate();
    // Objects are added in file order, which the item index of a port line relies on.
    layer.AddItem(std::move(item));
}

void TGeometryReader::ReadPort(TGeometryModel &m)
{
    const QStringList f = Fields(6);
    auto p = std::make_unique<TEMport>();
    p->Number = Int(f[0]);
    p->Impedance = Real(f[1]);
    p->Layer = Int(f[2]);
    // The wall is held as a plain number until its range is checked, and only then becomes a
    // TEMedge.
    const int edge = Int(f[3]);
    const int item = Int(f[4]);
    p->Segment = Int(f[5]);
    const QString port = QStringLiteral("Port %1: ").arg(p->Number);
    const TgeomLayer *layer = m.GetLayer(p->Layer);
    if (!layer)
        Fail(port + QStringLiteral("layer %1 does not exist.").arg(p->Layer));
    if (edge < em_left || edge > em_top)
        Fail(port + QStringLiteral("wall %1 is not one of 0 (left), 1 (bottom), 2 (right) and 3 (top).").arg(edge));
    p->edge = TEMedge(edge);
    // The port borrows the item, which the layer owns. An index that finds no item comes back as
    // null and is reported.
    p->Polygon = layer->Getitem(item);
    if (!p->Polygon)
        Fail(port + QStringLiteral("layer %1 has no item %2.").arg(p->Layer).arg(item));
    // An outline of n points has n edges, the last one closing it: with 4 points the edges 0 to 3
    // are accepted.
    if (p->Segment < 0 || p->Segment >= p->Polygon->PointCount())
        Fail(port + QStringLiteral("item %1 of layer %2 has no edge %3.").arg(item).arg(p->Layer).arg(p->Segment));
    m.Ports.push_back(std::move(p));
}

} // namespace

QString GeometryKindWord(int kind)
{
    // A number outside the table gives an empty string, so callers need no range check of their
    // own.
    return kind >= 0 && kind < int(kKindWords.size()) ? QLatin1String(kKindWords[std::size_t(kind)]) : QString();
}

QStringList GeometryLines(const TGeometryModel &m, bool asFile, const QDateTime &stamp)
{
    QStringList F;
    // As part of a larger text the block is indented by two spaces and carries no heading.
    const QString I = asFile ? QString() : QStringLiteral("  ");
    if (asFile) {
        const QLocale here;
        // The reader skips lines that begin with "!", so the date can follow the user's locale
        // without affecting loading.
        F << QStringLiteral("! Trellin3 geometry");
        F << "! Date: " + here.toString(stamp.date(), QLocale::ShortFormat) +
                 " Time: " + here.toString(stamp.time(), QLocale::ShortFormat);
    }
    F << I + "View=" + Pair(m.ViewWidth, m.ViewHeight);
    F << I + "Origin=" + Pair(m.Hcenter, m.Vcenter);
    F << I + "Box=" + Pair(m.Worldwidth, m.WorldHeight);
    F << I + "Grid=" + Pair(m.XGridSize, m.YGridSize);
    const QString J = I + "  ";
    // Layers go out before the ports, because ReadPort looks up its layer and item at once.
    for (const auto &l : m.Layers) {
        F << I + "Layer=" + l->Name;
        F << J + "Color=" + QString::number(std::int32_t(l->color));
        F << J + "Depth=" + RealText(l->Depth);
        F << J + "Diel=" + RealText(l->Er) + "," + RealText(l->Tand) + "," + RealText(l->Cond);
        // Only a hidden layer says so: the files of shown layers stay as they were.
        if (!l->visible)
            F << J + "Visible=FALSE";
        if (const QString map = l->MapName(); !map.isEmpty())
            F << J + "map=" + map;
        for (const auto &it : l->Items)
            WriteObject(F, J, *it, m.Brush);
        F << I + "End";
    }
    F << I + "DeEmbed=" + Pair(m.DeembedPlanes[0], m.DeembedPlanes[1]) + "," +
             Pair(m.DeembedPlanes[2], m.DeembedPlanes[3]);
    for (const auto &p : m.Ports) {
        const TgeomLayer *l = m.GetLayer(p->Layer);
        // The file holds the item's place in its layer, not a pointer; -1 stands for a port
        // without an item or a layer.
        const int item = l && p->Polygon ? l->IndexOf(p->Polygon) : -1;
        // A detached port (its item deleted, not yet re-attached) has no place in the file.
        if (item < 0)
            continue;
        F << I + "Port=" + QString::number(p->Number) + "," + RealText(p->Impedance) + "," +
                 QString::number(p->Layer) + "," + QString::number(int(p->edge)) + "," + QString::number(item) + "," +
                 QString::number(p->Segment);
    }
    F << I + "Activelayer=" + QString::number(m.Activelayer());
    return F;
}

void SaveGeometryFile(const TGeometryModel &m, const QString &fileName, const QDateTime &stamp)
{
    // The model is const here, so its DataChanged flag is the same after saving as before.
    WriteTextLines(fileName, GeometryLines(m, true, stamp));
}

void ReadGeometry(TGeometryModel &m, const QStringList &lines, const TLayerStack *stack)
{
    // A failure in Read leaves by exception before the caller's model is touched, so a bad file
    // does not cost the user the present drawing.
    TGeometryModel parsed;
    TGeometryReader(lines, stack).Read(parsed);
    m.TakeGeometry(std::move(parsed));
    m.DataChanged = false;
}

void LoadGeometryFile(TGeometryModel &m, const QString &fileName, const TLayerStack *stack)
{
    try {
        ReadGeometry(m, TFileParser::ReadLines(fileName, MaxDataFileSize, QStringLiteral("a geometry file")), stack);
    } catch (const ETrellinError &e) {
        // The reader knows line numbers but not the file, whose name is added to the error here.
        throw ReadErrorOf(e, fileName, 0);
    }
}
