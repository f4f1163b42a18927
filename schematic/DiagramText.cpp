// The diagram's keyword text: the objects of a sheet (shared with the
// schematic page's block), the diagram's own sheet text and file, and the
// positional form of a symbol definition.
#include "schematic/DiagramText.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "platform/WholeFile.h"
#include "schematic/DiagramModel.h"
#include "schematic/SymbolLibrary.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <unordered_map>

using schem::Tsymbol;

namespace {

// Fixed3 rounds to three places with a point as decimal sign, so 1.23456 is written 1.235.
// WriteElement uses it for the PRpos pair, its other coordinates go through R.
QString R(double x) { return FloatToStrC(x); }
QString Fixed3(double x) { return QString::number(x, 'f', 3); }

// The next keyword of an inner block; the end of the text ends it with an error.
QString Next(TFileParser &F, const char *what)
{
    // A blank line is no error by itself: an empty keyword is refused only at the end of the text,
    // otherwise it goes back to the caller, whose comparisons pass over it. The readers compare
    // with upper-case names though the writers use mixed case ("StartItem" against "STARTITEM"),
    // so they rely on GetLine to fold the case.
    const QString nm = F.GetLine();
    if (nm.isEmpty() && F.Eot)
        RaiseReadError(F.ln, QStringLiteral("The text ends inside ") + QLatin1String(what) + ".");
    return nm;
}

// Turns the value of a wire's end line into the node it names. The item form "R1,1" gives Nodes[1]
// of the symbol R1, counted from 0; the other form is a bare junction index. The symbol or
// junction must already be in D, and the pointer returned is not owned by the caller.
TSchNode *WireEnd(TFileParser &F, TDiagramModel &D, bool item)
{
    if (item) {
        const QString desig = TrimLine(F.GetItem(u','));
        const int index = F.GetInt();
        Tsymbol *s = D.FindItem(desig);
        // The order of the tests matters: the symbol is checked before its pins are counted, and
        // the range before the cast, which would turn a negative index into a huge one. An empty
        // pin slot is refused too.
        if (!s || index < 0 || index >= s->NodeCount() || !s->Nodes[std::size_t(index)])
            RaiseReadError(F.ln, "A wire ends at pin " + QString::number(index) + " of \"" + desig +
                                     "\", which the schematic does not have.");
        return s->Nodes[std::size_t(index)].get();
    }
    const int index = F.GetInt();
    if (index < 0 || index >= D.NodeCount())
        RaiseReadError(F.ln, "A wire ends at junction " + QString::number(index) + ", which the schematic does not have.");
    return D.GetNode(index);
}

} // namespace

namespace diagramtext {

QStringList FileHeading(const QString &what)
{
    const QLocale locale;
    // The clock is read once, so the date and the time belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {"! Trellin3 " + what,
            "! Date: " + locale.toString(now.date(), QLocale::ShortFormat) +
                " Time: " + locale.toString(now.time(), QLocale::ShortFormat)};
}

void SaveLines(const QString &fileName, const QStringList &lines)
{
    // join puts CR LF between the lines only, so the last one gets its own here. The text is
    // stored as UTF-8.
    WriteWholeFile(fileName, (lines.join("\r\n") + "\r\n").toUtf8());
}

QString Unquote(QString s)
{
    s = TrimLine(s);
    // At least two characters are needed, so that a lone quote is not taken for both the opening
    // and the closing one. Inside the quotes a doubled quote stands for one: "a ""b""" gives a
    // "b". Text without quotes comes back merely trimmed.
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"')
        return s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

void WriteElement(QStringList &F, const QString &I, const Tsymbol &s, const QStringList &props)
{
    const QString J = I + "  ";
    F << I + "Element=" + s.Name;
    // This line has to follow the opening line directly: ReadElement expects the Symbol keyword
    // there before it looks at anything else. A symbol without a definition writes an empty name.
    F << J + "Symbol=" + QuoteString(s.FLibItem ? s.FLibItem->Name() : QString());
    F << J + "ID=" + QuoteString(s.RefDesig());
    F << J + "Pos=" + R(s.Xorg) + "," + R(s.Yorg);
    F << J + "Size=" + R(s.Width()) + "," + R(s.Height());
    // The top comes before the left here, the reverse of the x, y order of Pos; ReadElement takes
    // the two numbers in the same order.
    F << J + "PRpos=" + Fixed3(s.PRTop) + "," + Fixed3(s.PRLeft);
    if (s.Orientation != 0)
        F << J + "Rotate=" + QString::number(s.Orientation);
    if (s.Flipped)
        F << J + "Flipped=1";
    if (s.Disabled())
        F << J + "Disabled=-1";
    if (s.Isprobe)
        F << J + "Isprobe=-1";
    if (const TFootprintPlace place = s.CurrentFootprintPlace(); place.Set)
        F << J + "Footprint=" + QuoteString(place.Type) + "," + R(place.Pos.x) + "," + R(place.Pos.y) + "," +
                 R(place.Orientation);
    // The properties come last because ReadElement leaves its keyword loop at the first Property
    // line and then accepts further Property lines and the End. A keyword written below them would
    // not be read back.
    for (const QString &p : props)
        F << J + p;
    F << I + "End";
}

void WriteTextBlock(QStringList &F, const QString &I, const TtextBlock &t)
{
    const QString J = I + "  ";
    F << I + "TextBlock=" + t.Name;
    F << J + "Pos=" + VertexToStr(t.GetPos(), 0);
    F << J + "Size=" + R(t.Width()) + "," + R(t.Height());
    F << J + "Color=" + QString::number(t.Color);
    F << J + "Outline=" + (t.ShowOutline ? "1" : "0");
    // Each line of the text carries its own keyword, so a line that reads "End" cannot close the
    // block.
    for (const QString &line : t.Text)
        F << J + "Text=" + line;
    F << I + "End";
}

void WriteDrawItem(QStringList &F, const QString &I, const TDrawItem &d, const QString &keyword)
{
    const QString J = I + "  ";
    const TDrawingTool shape = d.Shape();
    F << I + keyword + "=" + ToolName(shape);
    F << J + "Pos=" + VertexToStr(d.GetPos(), 3);
    // Node and text items get no size or pen lines, which is why ReadDrawItem leaves them out of
    // its test for empty shapes.
    if (shape != dTSchNode && shape != dttext) {
        F << J + "Size=" + VertexToStr(d.GetSize(), 3);
        F << J + "LineStyle=" + PenToStr(d.Pen());
        if (shape != dtLine && shape != dtBezier)
            F << J + "FillStyle=" + BrushToStr(d.Brush());
    }
    for (int k = 0; k < d.Points.Fsize; ++k)
        F << J + "Point=" + VertexToStr(d.Points.GetVertex(k), 3);
    if (shape == dttext) {
        F << FontToStr(J, d.Font);
        if (const QStringList *text = d.TextLines())
            for (const QString &line : *text)
                F << J + "Text=" + line;
        F << J + "Orientation=" + QString::number(d.Escapement);
    }
    F << I + "End";
}

void WriteWires(QStringList &F, const QString &I, const TDiagramModel &D)
{
    // Wires name a free junction by its place in the list.
    std::unordered_map<const TSchNode *, int> junctions;
    // The nodes are written in list order and before the wires. Reading them back in that order
    // gives each the same index, which the StartNode and EndNode lines depend on.
    for (int i = 0; i < D.NodeCount(); ++i) {
        F << I + "Node=" + VertexToStr(D.GetNode(i)->GetPos(), 0);
        junctions.emplace(D.GetNode(i), i);
    }
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection &w = *D.GetConnection(i);
        F << I + "Connection";
        const auto end = [&](const TSchNode *n, const char *item, const char *node) {
            // A node with a parent is a symbol's pin and is named by designator and pin number; a
            // free junction has no parent and goes by its index in the map.
            if (n && n->Iparent) {
                F << I + "  " + item + "=" + n->Iparent->RefDesig() + "," + QString::number(n->ParentPortNo());
                return;
            }
            // A missing end, or a node that is not in the diagram's list, is written as -1, an
            // index WireEnd refuses.
            const auto j = junctions.find(n);
            F << I + "  " + node + "=" + QString::number(j == junctions.end() ? -1 : j->second);
        };
        end(w.FStartNode, "StartItem", "StartNode");
        end(w.FEndNode, "EndItem", "EndNode");
        for (int k = 0; k < w.Points.Fsize; ++k)
            F << I + "  Point=" + VertexToStr(w.Points.GetVertex(k), 0);
        F << I + "End";
    }
}

void ReadElement(TFileParser &F, TDiagramModel &D, bool skipUndefined)
{
    QString itemName = TrimLine(F.GetWholeLine());
    QString defName;
    // The old form names the definition on the opening line.
    if (const QStringList words = itemName.split(u' ', Qt::SkipEmptyParts);
        words.size() >= 3 && words[1].compare(QLatin1String("LIBITEM"), Qt::CaseInsensitive) == 0) {
        // For the line RES LIBITEM "my part" the item is RES and the definition is my part. The
        // words from the third on are joined again with single blanks, so a run of blanks inside
        // the name shrinks to one.
        itemName = words[0];
        defName = Unquote(words.mid(2).join(u' '));
    } else {
        F.GetLine();
        F.Want(QStringLiteral("SYMBOL"));
        defName = Unquote(F.GetWholeLine());
    }
    TLibItem *L = D.FindLibItem(defName);
    // Runs only when FindLibItem found nothing. It compares the names without regard to case, and
    // the first match in list order wins.
    for (int i = 0; !L && i < D.LibItemCount(); ++i)
        if (D.GetLibItem(i)->Name().compare(defName, Qt::CaseInsensitive) == 0)
            L = D.GetLibItem(i);
    // The symbol is built even when L is null, so that its block is read to the End in any case
    // and the parser stands at the next object.
    auto sym = std::make_unique<Tsymbol>(&D, L);
    sym->Name = itemName;
    // The position is held back until the block is read, because AddSymbol takes it as arguments
    // while the AddItem path needs it set as the origin.
    Tvertex pos;
    for (;;) {
        const QString nm = Next(F, "an element");
        // Both keywords leave the loop, and F.nm still holds the one that did: the property loop
        // below starts from it.
        if (nm == u"END" || nm == u"PROPERTY")
            break;
        if (nm == u"ID")
            sym->SetRefDesig(Unquote(F.GetWholeLine()));
        else if (nm == u"NAME")
            sym->Name = TrimLine(F.GetWholeLine());
        else if (nm == u"POS")
            pos = F.GetVertex();
        else if (nm == u"SIZE") {
            sym->SetWidth(F.GetFloat());
            sym->SetHeight(F.GetFloat());
        } else if (nm == u"PRPOS") {
            sym->PRTop = float(F.GetFloat());
            sym->PRLeft = float(F.GetFloat());
        } else if (nm == u"ROTATE")
            sym->Orientation = F.GetInt() & 3;
        else if (nm == u"FLIPPED")
            sym->Flipped = true;
        else if (nm == u"DISABLED")
            sym->SetDisabled(F.GetBool());
        else if (nm == u"ISPROBE")
            sym->Isprobe = F.GetBool();
        else if (nm == u"FOOTPRINT") {
            TFootprintPlace &place = sym->FootprintPlace;
            place.Type = F.GetString();
            place.Pos = F.GetVertex();
            place.Orientation = F.GetFloat();
            place.Set = true;
        }
    }
    // The property lines go with the symbol: placing it makes its element from them.
    QStringList props;
    while (F.nm == u"PROPERTY") {
        // The keyword was split off in reading and is put back, so that the stored lines can be
        // handed to WriteElement as they are.
        props << "Property=" + F.GetWholeLine();
        Next(F, "an element");
    }
    F.Want(QStringLiteral("END"));
    // The properties must be in the symbol before it is moved into the diagram; after the move sym
    // is empty.
    sym->Properties = props;
    // Without a definition and with skipUndefined, the symbol is dropped here. A later wire that
    // names its designator then finds no pin to end on, unless another symbol carries that
    // designator, and WireEnd raises the error.
    if (L) {
        D.AddSymbol(std::move(sym), pos.x, pos.y);
    } else if (!skipUndefined) {
        sym->Xorg = pos.x;
        sym->Yorg = pos.y;
        D.AddItem(std::move(sym));
    }
}

void ReadTextBlock(TFileParser &F, TDiagramModel &D)
{
    auto t = std::make_unique<TtextBlock>(&D);
    t->Name = TrimLine(F.GetWholeLine());
    for (;;) {
        const QString nm = Next(F, "a text block");
        if (nm == u"END")
            break;
        if (nm == u"POS")
            t->SetPos(F.GetVertex());
        else if (nm == u"SIZE") {
            t->SetWidth(F.GetFloat());
            t->SetHeight(F.GetFloat());
        } else if (nm == u"TEXT")
            t->Text << F.GetWholeLine();
        else if (nm == u"COLOR")
            t->Color = TColor(F.GetInt());
        else if (nm == u"OUTLINE")
            t->ShowOutline = F.GetBool();
    }
    // The block joins the diagram only after its End was read; an error on the way frees it and
    // leaves no half-read block behind.
    D.AddItem(std::move(t));
}

void ReadDrawItem(TFileParser &F, TDiagramModel &D, bool dropEmpty)
{
    auto d = std::make_unique<TDrawItem>();
    // The shape is set before the loop because the text and the emptiness test depend on it.
    d->SetShape(ToolFromName(TrimLine(F.GetWholeLine())));
    if (d->Shape() == dttext)
        d->Text();
    for (;;) {
        const QString nm = Next(F, "a drawing item");
        if (nm == u"END")
            break;
        if (nm == u"POS")
            d->SetPos(F.GetVertex());
        else if (nm == u"SIZE")
            d->SetSize(F.GetVertex());
        else if (nm == u"LINESTYLE")
            F.Getpen(d->Fpen);
        else if (nm == u"FILLSTYLE")
            F.GetBrush(d->Fbrush);
        else if (nm == u"DISABLED")
            d->SetDisabled(F.GetBool());
        else if (nm == u"POINT")
            d->AddPolyLine(F.GetVertex());
        else if (nm == u"TEXT")
            d->Text() << F.GetWholeLine();
        else if (nm == u"FONT")
            F.GetFont(d->Font);
        else if (nm == u"ORIENTATION")
            d->Escapement = F.GetInt();
    }
    d->DataChanged = false;
    // Node and text items are written without a size: they are never empty.
    const bool boxed = d->Shape() != dTSchNode && d->Shape() != dttext;
    // Both sides must be next to nothing: a box of 0 by 0 without points is dropped, one of 0 by 5
    // is kept, and so is a shape of any size that has points.
    if (dropEmpty && boxed && d->Points.Fsize == 0 && std::abs(d->Width()) < 1e-6 && std::abs(d->Height()) < 1e-6)
        return;
    D.AddDrawItem(std::move(d));
}

void ReadNode(TFileParser &F, TDiagramModel &D)
{
    auto n = std::make_unique<TSchNode>(&D);
    n->SetPos(F.GetVertex());
    // The count is taken before the node is added, so the first node gets 0, the second 1: the
    // index by which wires name it.
    n->NodeNum = D.NodeCount();
    D.AddNode(std::move(n));
}

void ReadConnection(TFileParser &F, TDiagramModel &D)
{
    auto w = std::make_unique<Tconnection>(&D);
    for (;;) {
        const QString nm = Next(F, "a wire");
        if (nm == u"END")
            break;
        // The end is looked up as soon as its line is read, so the elements and junctions a wire
        // names have to stand above it in the text.
        if (nm == u"STARTITEM" || nm == u"STARTNODE")
            w->SetStartNode(WireEnd(F, D, nm == u"STARTITEM"));
        else if (nm == u"ENDITEM" || nm == u"ENDNODE")
            w->SetEndNode(WireEnd(F, D, nm == u"ENDITEM"));
        else if (nm == u"POINT")
            w->AddPoint(F.GetVertex());
    }
    // Catches a block that lacks a start or end line altogether; an end that names something
    // unknown was already refused in WireEnd.
    if (!w->StartNode() || !w->EndNode())
        RaiseReadError(F.ln, QStringLiteral("A wire has no node at one of its ends."));
    D.Addconnection(std::move(w));
}

} // namespace diagramtext

// ---------------------------------------------------------------- the diagram's own text

void TDiagramModel::WriteSymbols(QStringList &F, const QString &id) const
{
    for (const auto &L : FLibItems) {
        // A definition counts as used when its reference count says so or, failing that, when a
        // symbol among the items points to it. The scan stops at the first such symbol.
        bool used = L->RefCount > 0;
        for (std::size_t i = 0; !used && i < FItems.size(); ++i)
            if (const auto *s = dynamic_cast<const Tsymbol *>(FItems[i].get()))
                used = s->FLibItem == L.get();
        if (used)
            L->Write(F, id);
    }
}

void TDiagramModel::WriteEx(QStringList &F, const QString &id, bool NoSymbols) const
{
    F << id + "WorldSize=" + R(FViewWidth) + "," + R(FViewHeight);
    F << id + "WorldPos=" + R(FHcenter) + "," + R(Fvcenter);
    F << id + "PropPrec=" + QString::number(propPrec);
    // The order of the sections is what lets ReadSchem work in one pass: definitions before the
    // elements that look them up, and elements before the wires that name their pins. With
    // NoSymbols the definitions must reach the reader some other way.
    if (!NoSymbols)
        WriteSymbols(F, id);
    for (const auto &item : FItems) {
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get())) {
            QStringList props = s->Properties;
            // When the host supplies the property lines, they replace the stored ones entirely.
            // The host's function takes a non-const diagram, hence the cast in this const method.
            if (s->FongetProp)
                props = s->FongetProp(const_cast<TDiagramModel *>(this), 2, 0);
            diagramtext::WriteElement(F, id, *s, props);
        } else if (const auto *t = dynamic_cast<const TtextBlock *>(item.get())) {
            diagramtext::WriteTextBlock(F, id, *t);
        } else if (const auto *d = dynamic_cast<const TDrawItem *>(item.get())) {
            diagramtext::WriteDrawItem(F, id, *d, QStringLiteral("Object"));
        } else if (const auto *n = dynamic_cast<const TSchNode *>(item.get())) {
            // A pin being drawn for a definition.
            F << id + "Object=" + ToolName(dTSchNode);
            F << id + "  Pos=" + VertexToStr(n->GetPos(), 3);
            F << id + "End";
        }
    }
    diagramtext::WriteWires(F, id, *this);
    F << id + "EndSchem";
}

void TDiagramModel::SavetoFile(const QString &filename) const
{
    QStringList F = diagramtext::FileHeading(QStringLiteral("diagram"));
    // The definitions are included, so the file can be read without a library at hand. Saving is
    // const and leaves DataChanged as it was.
    WriteEx(F, QString(), false);
    diagramtext::SaveLines(filename, F);
}

void TDiagramModel::LoadFromFile(const QString &fn)
{
    // The parser is built before ReadSchem clears the diagram, so an exception raised while
    // opening the file leaves the old sheet in place.
    TFileParser F(fn);
    NameReadErrors(fn, [&] { ReadSchem(F); });
}

void TDiagramModel::ReadSchem(TFileParser &F)
{
    const TGeometryEdit edit(*this);
    // The old sheet is gone before the first line is read. If the read fails later, the diagram
    // keeps what was read up to the error.
    clear();
    Loading = true;
    // Runs after success and after failure alike. Adding objects while reading is no edit by the
    // user, so DataChanged is reset, and Loading is off again before the repaint.
    const auto finish = [this] {
        DataChanged = false;
        Loading = false;
        Repaint();
    };
    try {
        for (;;) {
            const QString nm = F.GetLine();
            if (nm.isEmpty() && F.Eot)
                RaiseReadError(F.ln, QStringLiteral("The diagram ends before its \"EndSchem\" line."));
            if (nm == u"ENDSCHEM")
                break;
            // WriteEx writes the World forms; the short keywords are accepted with the same
            // meaning. A keyword that no branch knows is passed over.
            if (nm == u"SIZE" || nm == u"WORLDSIZE") {
                SetViewWidth(F.GetFloat());
            } else if (nm == u"POS" || nm == u"WORLDPOS") {
                FHcenter = F.GetFloat();
                Fvcenter = F.GetFloat();
            } else if (nm == u"PROPPREC") {
                propPrec = F.GetInt();
            } else if (nm == u"LIBITEM" || nm == u"SYMBOL") {
                auto L = std::make_unique<TLibItem>();
                L->Read(F);
                // No element of the sheet has been placed from this definition yet, so its count
                // starts at zero whatever Read left in it.
                L->RefCount = 0;
                AddLibItem(std::move(L));
            } else if (nm == u"ELEMENT") {
                diagramtext::ReadElement(F, *this, true);
            } else if (nm == u"TEXTBLOCK") {
                diagramtext::ReadTextBlock(F, *this);
            } else if (nm == u"OBJECT") {
                if (ToolFromName(TrimLine(F.GetWholeLine())) == dTSchNode) {
                    // A pin being drawn comes back as a numbered node item.
                    auto n = std::make_unique<TSchNode>(this);
                    n->Shownum = true;
                    while (Next(F, "a node item") != u"END")
                        if (F.nm == u"POS")
                            n->SetPos(F.GetVertex());
                    AddItem(std::move(n));
                } else {
                    diagramtext::ReadDrawItem(F, *this, true);
                }
            } else if (nm == u"NODE") {
                diagramtext::ReadNode(F, *this);
            } else if (nm == u"CONNECTION") {
                diagramtext::ReadConnection(F, *this);
            }
        }
    } catch (...) {
        // Without this call a failed read would leave Loading set. The bare throw passes the same
        // exception on to the caller.
        finish();
        throw;
    }
    finish();
}

namespace {

// The shapes whose positional line is followed by "Point=" lines up to "End".
bool HasPointLines(TDrawingTool t)
{
    // This must match the text exactly. If a shape that has its own End were answered false,
    // ReadSymbol would take that End for the symbol's and stop early.
    return t != dtLine && t != dtRectangle && t != dtRoundRect && t != dtEllipse && t != dttext;
}

} // namespace

std::unique_ptr<TLibItem> TDiagramModel::ReadSymbol(TFileParser &F)
{
    // The definition is built apart from the diagram and handed to the caller, who decides where
    // it goes; an error on the way frees it.
    auto L = std::make_unique<TLibItem>();
    L->SetName(diagramtext::Unquote(F.GetWholeLine()));
    for (;;) {
        const QString nm = Next(F, "a symbol");
        if (nm == u"END")
            break;
        if (nm == u"NODE") {
            L->Addnode(F.GetVertex());
        } else if (nm == u"OBJECT") {
            auto d = std::make_unique<TDrawItem>(L.get());
            // The values have no keywords, so their order is the format. After the shape's name,
            // the numbers 0 0 40 20 8 1 2 15 0 give position 0,0, size 40 by 20, pen colour 8,
            // style 1 and width 2, then brush colour 15 and style 0.
            d->SetShape(ToolFromName(F.GetNextWS()));
            d->SetPos(F.GetVertex());
            d->SetSize(F.GetVertex());
            d->Fpen.Color = TColor(F.GetInt());
            d->Fpen.Style = F.GetInt();
            d->Fpen.Width = F.GetInt();
            d->Fbrush.Color = TColor(F.GetInt());
            d->Fbrush.Style = F.GetInt();
            if (d->Shape() == dttext) {
                if (F.GetNextWS().compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0)
                    F.GetFont(d->Font);
                QStringList &text = d->Text();
                if (F.GetNextWS().compare(QLatin1String("Text"), Qt::CaseInsensitive) == 0) {
                    // Each line of the count is a line of the file: a count past its end stops there.
                    const int n = F.GetInt();
                    // A count of zero or less takes no line.
                    for (int k = 0; k < n && !F.Eot; ++k)
                        text << F.GetLineX();
                }
            }
            // The loop also consumes the line that ends it, normally the object's End, so the
            // outer loop goes on with the symbol's next line.
            if (HasPointLines(d->Shape()))
                while (Next(F, "a symbol object") == u"POINT")
                    d->AddPolyLine(F.GetVertex());
            d->DataChanged = false;
            L->Addobject(std::move(d));
        }
    }
    L->DataChanged = false;
    return L;
}
