// The "Schematic=" block of the project file and of ".sch" files: the
// page's view settings and fonts, the symbol definitions its symbols use,
// its items (elements with their properties, text blocks, drawing items),
// its free junctions and its wires.
#include "schematic/SchemFrame.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/WholeFile.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "ui/MessagePane.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <unordered_map>

using schem::Tsymbol;

namespace {

QString B(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
QString R(double x) { return FloatToStrC(x); }
QString Fixed3(double x) { return QString::number(x, 'f', 3); }

QString Unquote(QString s)
{
    s = TrimLine(s);
    if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"')
        return s.mid(1, s.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return s;
}

// The next keyword of an inner block; the end of the text ends it with an error.
QString Next(TFileParser &F, const char *what)
{
    const QString nm = F.GetLine();
    if (nm.isEmpty() && F.Eot)
        RaiseReadError(F.ln, QStringLiteral("The text ends inside ") + QLatin1String(what) + ".");
    return nm;
}

void WriteElement(QStringList &F, const QString &I, const Tsymbol &s)
{
    const QString J = I + "  ";
    F << I + "Element=" + s.Name;
    F << J + "Symbol=" + QuoteString(s.FLibItem ? s.FLibItem->Name() : QString());
    F << J + "ID=" + QuoteString(s.RefDesig());
    F << J + "Pos=" + R(s.Xorg) + "," + R(s.Yorg);
    F << J + "Size=" + R(s.Width()) + "," + R(s.Height());
    F << J + "PRpos=" + Fixed3(s.PRTop) + "," + Fixed3(s.PRLeft);
    if (s.Orientation != 0)
        F << J + "Rotate=" + QString::number(s.Orientation);
    if (s.Flipped)
        F << J + "Flipped=1";
    if (s.Disabled())
        F << J + "Disabled=-1";
    if (s.Isprobe)
        F << J + "Isprobe=-1";
    if (s.Circuit)
        for (int k = 0; k < s.Circuit->Properties->count(); ++k)
            F << J + s.Circuit->Properties->getitems(k)->Writestr();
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
    for (const QString &line : t.Text)
        F << J + "Text=" + line;
    F << I + "End";
}

void WriteDrawItem(QStringList &F, const QString &I, const TDrawItem &d)
{
    const QString J = I + "  ";
    const TDrawingTool shape = d.Shape();
    F << I + "DrawItem=" + ToolName(shape);
    F << J + "Pos=" + VertexToStr(d.GetPos(), 3);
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

} // namespace

void TSchemFrame::Write(QStringList &F, const QString &Indent) const
{
    const TDiagram &D = *Diagram1;
    const QString I = Indent + "  ";
    F << Indent + "Schematic=" + QuoteString(Caption());
    // The window lines stand two blanks in, whatever the indent.
    if (const TPageWindow place = WindowPlace(); place.WindowState >= 0) {
        F << "  Size=" + QString::number(place.Width) + "," + QString::number(place.Height);
        F << "  Pos=" + QString::number(place.Left) + "," + QString::number(place.Top);
        F << "  WindowState=" + QString::number(place.WindowState);
    } else {
        F << "  Hide=1";
    }
    F << I + "SchemWorldSize=" + VertexToStr({D.ViewWidth(), D.ViewHeight()}, 3);
    F << I + "SchemOrigin=" + VertexToStr(D.Origin(), 3);
    F << I + "Propprec=" + QString::number(D.propPrec);
    F << I + "ShowGrid=" + B(D.ShowGrid());
    F << I + "GridSnap=" + B(D.GridSnap);
    F << I + "Backgroundcolor=" + QString::number(D.BackGroundColor());
    F << I + "GridColor=" + QString::number(D.GridColor);
    F << I + "GenDrawColor=" + QString::number(D.GenDrawColor);
    F << I + "WireColor=" + QString::number(D.WireColor);
    F << I + "GridSize=" + R(D.GridSize());
    F << I + "Shownames=" + B(D.ShowNames());
    F << I + "Showprops=" + B(D.ShowProps);
    if (SchemSymbol)
        F << I + "SchemSymbol=" + QuoteString(SchemSymbol->Name());
    F << FontToStr(I + "Text", D.TextFont);
    F << FontToStr(I + "RefDes", D.RDfont);
    F << FontToStr(I + "Param", D.PRfont);
    for (int i = 0; i < D.LibItemCount(); ++i)
        if (const TLibItem *L = D.GetLibItem(i); L->RefCount > 0)
            L->Write(F, I);
    for (const auto &item : D.Items()) {
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get()))
            WriteElement(F, I, *s);
        else if (const auto *t = dynamic_cast<const TtextBlock *>(item.get()))
            WriteTextBlock(F, I, *t);
        else if (const auto *d = dynamic_cast<const TDrawItem *>(item.get()))
            WriteDrawItem(F, I, *d);
    }
    // Wires name a free junction by its place in the list.
    std::unordered_map<const TSchNode *, int> junctions;
    for (int i = 0; i < D.NodeCount(); ++i) {
        F << I + "Node=" + VertexToStr(D.GetNode(i)->GetPos(), 0);
        junctions.emplace(D.GetNode(i), i);
    }
    for (int i = 0; i < D.ConnectionCount(); ++i) {
        const Tconnection &w = *D.GetConnection(i);
        F << I + "Connection";
        const auto end = [&](const TSchNode *n, const char *item, const char *node) {
            if (n && n->Iparent) {
                F << I + "  " + item + "=" + n->Iparent->RefDesig() + "," + QString::number(n->ParentPortNo());
                return;
            }
            const auto j = junctions.find(n);
            F << I + "  " + node + "=" + QString::number(j == junctions.end() ? -1 : j->second);
        };
        end(w.FStartNode, "StartItem", "StartNode");
        end(w.FEndNode, "EndItem", "EndNode");
        for (int k = 0; k < w.Points.Fsize; ++k)
            F << I + "  Point=" + VertexToStr(w.Points.GetVertex(k), 0);
        F << I + "End";
    }
    F << Indent + "EndSchem";
}

namespace {

void ReadElement(TFileParser &F, TDiagram &D, TSchemFrame &page)
{
    const QString itemName = TrimLine(F.GetWholeLine());
    F.GetLine();
    F.Want(QStringLiteral("SYMBOL"));
    TLibItem *L = D.FindLibItem(Unquote(F.GetWholeLine()));
    auto sym = std::make_unique<Tsymbol>(&D, L);
    sym->Name = itemName;
    Tvertex pos;
    for (;;) {
        const QString nm = Next(F, "an element");
        if (nm == u"END" || nm == u"PROPERTY" || nm == u"FOOTPRINT")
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
    }
    // The property lines go with the symbol: placing it makes its element from them.
    QStringList props;
    while (F.nm == u"PROPERTY") {
        props << "Property=" + F.GetWholeLine();
        Next(F, "an element");
    }
    F.Want(QStringLiteral("END"));
    sym->Properties = props;
    if (L) {
        D.AddSymbol(std::move(sym), pos.x, pos.y);
    } else {
        sym->Xorg = pos.x;
        sym->Yorg = pos.y;
        D.AddItem(std::move(sym));
    }
    (void)page;
}

void ReadTextBlock(TFileParser &F, TDiagram &D)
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
    D.AddItem(std::move(t));
}

void ReadDrawItem(TFileParser &F, TDiagram &D)
{
    auto d = std::make_unique<TDrawItem>();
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
    D.AddDrawItem(std::move(d));
}

TSchNode *WireEnd(TFileParser &F, TDiagram &D, bool item)
{
    if (item) {
        const QString desig = TrimLine(F.GetItem(u','));
        const int index = F.GetInt();
        Tsymbol *s = D.FindItem(desig);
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

void ReadConnection(TFileParser &F, TDiagram &D)
{
    auto w = std::make_unique<Tconnection>(&D);
    for (;;) {
        const QString nm = Next(F, "a wire");
        if (nm == u"END")
            break;
        if (nm == u"STARTITEM" || nm == u"STARTNODE")
            w->SetStartNode(WireEnd(F, D, nm == u"STARTITEM"));
        else if (nm == u"ENDITEM" || nm == u"ENDNODE")
            w->SetEndNode(WireEnd(F, D, nm == u"ENDITEM"));
        else if (nm == u"POINT")
            w->AddPoint(F.GetVertex());
    }
    if (!w->StartNode() || !w->EndNode())
        RaiseReadError(F.ln, QStringLiteral("A wire has no node at one of its ends."));
    D.Addconnection(std::move(w));
}

} // namespace

void TSchemFrame::Read(TFileParser &F)
{
    TDiagram &D = *Diagram1;
    D.clear();
    FDoc->Reset();
    D.Loading = true;
    TPageWindow place;
    bool placed = false, hide = false;
    try {
        for (;;) {
            const QString nm = F.GetLine();
            if (nm.isEmpty() && F.Eot)
                RaiseReadError(F.ln, QStringLiteral("The schematic ends before its \"EndSchem\" line."));
            if (nm == u"ENDSCHEM")
                break;
            if (nm == u"SIZE") {
                place.Width = F.GetInt();
                place.Height = F.GetInt();
            } else if (nm == u"POS") {
                place.Left = F.GetInt();
                place.Top = F.GetInt();
            } else if (nm == u"WINDOWSTATE") {
                place.WindowState = F.GetInt();
                placed = true;
            } else if (nm == u"HIDE")
                hide = true;
            else if (nm == u"SCHEMWORLDSIZE")
                D.SetViewWidth(F.GetFloat());
            else if (nm == u"SCHEMORIGIN")
                D.SetOrigin(F.GetVertex());
            else if (nm == u"PROPPREC")
                D.propPrec = F.GetInt();
            else if (nm == u"SHOWGRID")
                D.SetShowGrid(F.GetBool());
            else if (nm == u"GRIDSNAP")
                D.GridSnap = F.GetBool();
            else if (nm == u"BACKGROUNDCOLOR")
                D.SetBackGroundColor(TColor(F.GetInt()));
            else if (nm == u"GRIDCOLOR")
                D.GridColor = TColor(F.GetInt());
            else if (nm == u"GENDRAWCOLOR")
                D.GenDrawColor = TColor(F.GetInt());
            else if (nm == u"WIRECOLOR")
                D.WireColor = TColor(F.GetInt());
            else if (nm == u"GRIDSIZE")
                D.SetGridSize(F.GetFloat());
            else if (nm == u"SHOWNAMES")
                D.SetShowNames(F.GetBool());
            else if (nm == u"SHOWPROPS")
                D.ShowProps = F.GetBool();
            else if (nm == u"SCHEMSYMBOL")
                SchemSymbol = SymbolLibrary().FindItem(Unquote(F.GetWholeLine()));
            else if (nm == u"TEXTFONT")
                F.GetFont(D.TextFont);
            else if (nm == u"REFDESFONT")
                F.GetFont(D.RDfont);
            else if (nm == u"PARAMFONT")
                F.GetFont(D.PRfont);
            else if (nm == u"SYMBOL" || nm == u"LIBITEM") {
                auto L = std::make_unique<TLibItem>();
                L->Read(F);
                L->RefCount = 0;
                D.AddLibItem(std::move(L));
            } else if (nm == u"ELEMENT")
                ReadElement(F, D, *this);
            else if (nm == u"TEXTBLOCK")
                ReadTextBlock(F, D);
            else if (nm == u"DRAWITEM")
                ReadDrawItem(F, D);
            else if (nm == u"NODE") {
                auto n = std::make_unique<TSchNode>(&D);
                n->SetPos(F.GetVertex());
                D.AddNode(std::move(n));
            } else if (nm == u"CONNECTION")
                ReadConnection(F, D);
        }
    } catch (const std::exception &e) {
        AddErrorLine("Error reading schematic at line " + QString::number(F.ln) + " - " +
                                     QString::fromUtf8(e.what()));
        // The rest of the block is no part of the project's other blocks.
        F.SkipTo(QStringLiteral("ENDSCHEM"));
    }
    D.Loading = false;
    D.DataChanged = false;
    FModified = false;
    if (hide) {
        // Saved on a tab: the page waits in the project until it is shown.
        SetWindowPlace(TPageWindow{});
        SetTabShown(false);
    } else if (placed) {
        SetWindowPlace(place);
    }
    D.CheckLibitems();
    FDoc->ResolveVariables();
    D.Repaint();
}

void TSchemFrame::SaveToFile(const QString &FileName) const
{
    if (QFileInfo(FileName).suffix().compare(QLatin1String("sch"), Qt::CaseInsensitive) != 0)
        throw ETrellinError("Only schematic (.sch) files can be written from a schematic page");
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList F;
    F << "! Trellin3 schematic";
    F << "! Date: " + locale.toString(now.date(), QLocale::ShortFormat) +
             " Time: " + locale.toString(now.time(), QLocale::ShortFormat);
    Write(F, QStringLiteral("  "));
    WriteWholeFile(FileName, (F.join("\r\n") + "\r\n").toUtf8());
}

void TSchemFrame::LoadfromFile(const QString &FileName)
{
    TFileParser F(FileName);
    F.Expect(QStringLiteral("Schematic"));
    setcaption(Unquote(F.GetWholeLine()));
    Read(F);
}
