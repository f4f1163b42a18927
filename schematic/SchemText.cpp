// The "Schematic=" block of the project file and of ".sch" files: the
// page's view settings and fonts, the symbol definitions its symbols use,
// its items (elements with their properties, text blocks, drawing items),
// its free junctions and its wires.
#include "schematic/SchemFrame.h"

#include "data/CNumber.h"
#include "data/FileParser.h"
#include "data/FilingOptions.h"
#include "numeric/Errors.h"
#include "schematic/DiagramText.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/NetList.h"
#include "simulator/SPsolver.h"
#include "ui/MessagePane.h"

#include <QFileInfo>


using schem::Tsymbol;

namespace {

// True is written as -1 and false as 0; Read takes these values back through GetBool.
QString B(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }
QString R(double x) { return FloatToStrC(x); }

} // namespace

// Writes the block in an order that Read can follow in one pass: settings first, then symbol
// definitions, the items and last the wires. Indent is that of the "Schematic=" and "EndSchem"
// lines; nearly all between them stands two blanks deeper.
void TSchemFrame::Write(QStringList &F, const QString &Indent) const
{
    const TDiagramModel &D = Diagram();
    const QString I = Indent + "  ";
    F << Indent + "Schematic=" + QuoteString(Caption());
    // The window lines stand two blanks in, whatever the indent.
    TPagePlacing::Write(F, WindowPlace());
    // Width and height are both written, but Read takes a single number from this line, the width.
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
    // The prefixes Text, RefDes and Param tell the three fonts apart; Read meets them as TEXTFONT,
    // REFDESFONT and PARAMFONT.
    F << FontToStr(I + "Text", D.TextFont);
    F << FontToStr(I + "RefDes", D.RDfont);
    F << FontToStr(I + "Param", D.PRfont);
    D.WriteSymbols(F, I);
    // Each item is written by the first kind it matches, in the order of the list; an item of none
    // of the three kinds leaves no line.
    for (const auto &item : D.Items()) {
        if (const auto *s = dynamic_cast<const Tsymbol *>(item.get())) {
            QStringList props;
            // A symbol without a circuit is still written, with an empty property list.
            if (s->Circuit)
                for (int k = 0; k < s->Circuit->Properties->count(); ++k)
                    props << s->Circuit->Properties->getitems(k)->Writestr();
            diagramtext::WriteElement(F, I, *s, props);
        } else if (const auto *t = dynamic_cast<const TtextBlock *>(item.get())) {
            diagramtext::WriteTextBlock(F, I, *t);
        } else if (const auto *d = dynamic_cast<const TDrawItem *>(item.get())) {
            diagramtext::WriteDrawItem(F, I, *d, QStringLiteral("DrawItem"));
        }
    }
    diagramtext::WriteWires(F, I, D);
    F << Indent + "EndSchem";
}

// Fills the page from the lines after "Schematic=", which the caller has already taken, up to
// "EndSchem". The old contents are cleared first, so a failed read does not bring them back. With
// wholeFile set an error goes to the caller; otherwise it is reported and the page keeps what was
// read before it.
void TSchemFrame::Read(TFileParser &F, bool wholeFile)
{
    TDiagramModel &D = Diagram();
    D.clear();
    FDoc->Reset();
    // Stays set while the lines are read and has to be lowered on both ways out, the rethrow
    // included.
    D.Loading = true;
    TPagePlacing placing;
    try {
        for (;;) {
            const QString nm = F.GetLine();
            // An empty name alone is no error, as a blank line may stand in the block; only
            // together with the end of the text does it mean that "EndSchem" never came. Without
            // this test the loop would not end there.
            if (nm.isEmpty() && F.Eot)
                RaiseReadError(F.ln, QStringLiteral("The schematic ends before its \"EndSchem\" line."));
            if (nm == u"ENDSCHEM")
                break;
            // The window lines are offered to placing first and only collected here; they take
            // effect in placing.Apply after the loop.
            if (placing.Read(F))
                continue;
            // Names are compared in capitals, whatever case Write gave them. The chain has no
            // final else, so a line with an unknown name is passed over without an error.
            if (nm == u"SCHEMWORLDSIZE")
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
                SchemSymbol = SymbolLibrary().FindItem(diagramtext::Unquote(F.GetWholeLine()));
            else if (nm == u"TEXTFONT")
                F.GetFont(D.TextFont);
            else if (nm == u"REFDESFONT")
                F.GetFont(D.RDfont);
            else if (nm == u"PARAMFONT")
                F.GetFont(D.PRfont);
            else if (nm == u"SYMBOL" || nm == u"LIBITEM") {
                // SYMBOL and LIBITEM lead to the same definition. Its use count is set to zero
                // before the diagram takes ownership, so no count left by reading is carried into
                // this page.
                auto L = std::make_unique<TLibItem>();
                L->Read(F);
                L->RefCount = 0;
                D.AddLibItem(std::move(L));
            } else if (nm == u"ELEMENT")
                diagramtext::ReadElement(F, D, false);
            else if (nm == u"TEXTBLOCK")
                diagramtext::ReadTextBlock(F, D);
            else if (nm == u"DRAWITEM")
                diagramtext::ReadDrawItem(F, D, false);
            else if (nm == u"NODE")
                diagramtext::ReadNode(F, D);
            else if (nm == u"CONNECTION")
                diagramtext::ReadConnection(F, D);
        }
    } catch (const std::exception &e) {
        // The finishing steps below are skipped in this case; the caller gets the exception and
        // adds the file name and line.
        if (wholeFile) {
            D.Loading = false;
            throw;
        }
        // The message is made before SkipTo, while F.ln still points at the place of the error.
        AddErrorLine(QString::fromUtf8(ReadErrorOf(e, F.Filename, F.ln).what()));
        // The rest of the block is no part of the project's other blocks.
        F.SkipTo(QStringLiteral("ENDSCHEM"));
    }
    D.Loading = false;
    // Reading goes through the same setters as editing, so the marks are cleared afterwards and a
    // page just read counts as unmodified.
    D.DataChanged = false;
    FModified = false;
    placing.Apply(*this);
    D.CheckLibitems();
    // Binding waits until the whole block is read, because an element may stand before the text
    // block that defines its variable.
    FDoc->ResolveVariables();
    D.Repaint();
}

// The extension after the last dot chooses the content, in any case of letters: "amp.SCH" gets the
// schematic, "amp.csv" the results with the csv flag set, and "amp.txt" the results without it.
void TSchemFrame::SaveToFile(const QString &FileName) const
{
    const QString ext = QFileInfo(FileName).suffix();
    if (ext.compare(QLatin1String("sch"), Qt::CaseInsensitive) == 0) {
        // With an indent of two blanks, the "Schematic=" line stands two blanks in below the
        // heading and the settings four.
        QStringList F = diagramtext::FileHeading(QStringLiteral("schematic"));
        Write(F, QStringLiteral("  "));
        diagramtext::SaveLines(FileName, F);
        return;
    }
    // Any other name exports the results; the text is whole before the file is touched.
    const bool csv = ext.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    diagramtext::SaveLines(FileName, FDoc->ResultsText(FilingOptions(), csv));
}

void TSchemFrame::LoadfromFile(const QString &FileName)
{
    // The parser is declared outside the try so that the handler can still ask it for the line
    // reached.
    TFileParser F(FileName);
    try {
        F.Expect(QStringLiteral("Schematic"));
        // The caption belongs to the opening line, which Read does not handle. It is set before
        // the body is read, so it stays changed even if the body then fails.
        setcaption(diagramtext::Unquote(F.GetWholeLine()));
        Read(F, true);
    } catch (const std::exception &e) {
        throw ReadErrorOf(e, FileName, F.ln);
    }
}
