// Printing from the main window: the active page or every visible page, one
// sheet each, inside the page-setup margins; the print dialog answered by the
// test with a PDF file, read back as a reader sees it.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "common/PdfReadBack.h"
#include "common/PrintProgressWatch.h"
#include "common/QtPrint.h"
#include "automation/ScriptFrame.h"
#include "layout/GeometryPage.h"
#include "layout/Layout.h"
#include "layout/LayoutPage.h"
#include "layout/LayoutWidget.h"
#include "layout/PortedItem.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/OpenFiles.h"
#include "shell/PagePicture.h"
#include "shell/PageSetupForm.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "shell/TestPage.h"
#include "simulator/ElementDefinitions.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QMenu>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

int PdfPages(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = f.readAll();
    return int(text.count("/Type /Page\n") + text.count("/Type /Page\r") + text.count("/Type /Page "));
}

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES "/") + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// Answers the print dialog with a 1200 dpi PDF file on A4 and the given
// margins, counting the dialogs.
struct TPdfPrintDialog {
    QString file;
    QMarginsF marginsMm;
    int shown = 0;
    TModalHookScope scope{[this](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        QPrinter &printer = *dialog->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(1200);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, marginsMm,
                                          QPageLayout::Millimeter));
        d.done(QDialog::Accepted); // the printer as set, not as the dialog's fields say
    }};
};

// Puts the program's printer back as it was when the test began.
struct TPrinterLayoutGuard {
    QPageLayout saved = ProgramPrinter().pageLayout();
    ~TPrinterLayoutGuard() { ProgramPrinter().setPageLayout(saved); }
};

// Every word of the chart's title is on the page, inside its margins (to a
// point: the font's box is a little taller than the text's cell).
void ExpectTitle(const TPdfDocument &pdf, int page, const QString &title, double marginMm)
{
    ASSERT_FALSE(title.trimmed().isEmpty());
    ASSERT_LT(page, int(pdf.Pages.size()));
    const double margin = marginMm * 72 / 25.4 - 1;
    const QRectF inside = QRectF(QPointF(), pdf.Pages[std::size_t(page)].Size).adjusted(margin, margin, -margin, -margin);
    for (const QString &word : title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const std::vector<TPdfWord> found = pdf.Find(page, word);
        EXPECT_FALSE(found.empty()) << "title word " << word.toStdString();
        for (const TPdfWord &w : found)
            EXPECT_TRUE(inside.contains(w.Box)) << word.toStdString() << " at " << w.Box.top() << " pt";
    }
}

// A readable sheet: texts at least 6 pt high, lines at least 0.15 mm wide,
// drawn as vectors (no picture, no line thinner than a tenth of a millimetre
// filled in), and a small file.
void ExpectReadable(const TPdfDocument &pdf, int page)
{
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_LT(page, int(pdf.Pages.size()));
    const TPdfPage &sheet = pdf.Pages[std::size_t(page)];
    EXPECT_GT(sheet.Words.size(), 8u);
    EXPECT_GE(pdf.SmallestWordHeight(page), 6.0);
    EXPECT_GT(sheet.StrokeWidthsMm.size(), 20u);
    EXPECT_GE(pdf.ThinnestStrokeMm(page), 0.15);
    EXPECT_EQ(sheet.HairlineFills, 0);
    EXPECT_TRUE(sheet.Images.empty()) << sheet.Images.size() << " pictures";
}

} // namespace

TEST(Printing, PrintAllPrintsEveryVisiblePageAndNothingWithoutOne)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("all.pdf")), QMarginsF(10, 10, 10, 10)};

    // Nothing to print: the command is greyed and says why; a shortcut does nothing.
    QAction *printAll = form.Action(QStringLiteral("File/Print All"));
    EXPECT_FALSE(printAll->isEnabled());
    EXPECT_EQ(printAll->statusTip(), QStringLiteral("Print All needs a page"));
    printAll->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty());
    EXPECT_EQ(dialog.shown, 0);

    AddChart(QStringLiteral("One"), gtXY);
    AddChart(QStringLiteral("Two"), gtSmith);
    form.PageMakers[ptscript] = [](QWidget *sheet, const QString &) { return new TTestPage(ptscript, sheet); };
    form.CreatePage(QStringLiteral("Script"), ptscript); // its tab is hidden
    form.Action(QStringLiteral("File/Print All"))->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(PdfPages(dialog.file), 2);
}

// Code and script pages have no printed form: with one in front Print and
// the Print Chart button are greyed and say why, Print All counts only the
// pages that print (a chart beside a shown code page gives one sheet), and
// with nothing but such pages it is greyed too. Before, each gave a blank
// sheet as if it were the page.
TEST(Printing, CodeAndScriptPagesAreNotPrinted)
{
    QTemporaryDir dir;
    TMainForm form;
    form.show();
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("all.pdf")), QMarginsF(10, 10, 10, 10)};
    // The page brought forward as a user does: a new code page comes in
    // front, a script page from the project tree.
    const auto bringForward = [](TPageFrame *page) {
        if (auto *script = qobject_cast<TScriptFrame *>(page))
            ShowScriptPage(*script);
        ASSERT_EQ(TPageFrame::ActiveFrame.data(), page);
    };
    QAction *print = form.Action(QStringLiteral("File/Print"));
    QAction *button = form.Action(QStringLiteral("SystemToolBar/Print Chart"));
    QAction *printAll = form.Action(QStringLiteral("File/Print All"));

    const struct {
        TpageType kind;
        const char *why;
    } kinds[] = {{ptcode, "has nothing to print on a code page"}, {ptscript, "has nothing to print on a script page"}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.why);
        TPageFrame *page = form.CreatePage(QStringLiteral("Text"), k.kind);
        bringForward(page);
        for (QAction *a : {print, button, printAll}) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            a->trigger(); // a shortcut: nothing happens
        }
        const QString why = QLatin1String(k.why);
        EXPECT_EQ(print->statusTip(), "Print " + why);
        EXPECT_EQ(printAll->statusTip(), "Print All " + why);
        EXPECT_EQ(button->toolTip(), "Print Chart (" + why + ")");
        EXPECT_EQ(dialog.shown, 0);
        form.FreePage(page);
    }

    // A chart beside a code page shown in front: Print All prints the chart alone.
    AddChart(QStringLiteral("One"), gtXY);
    bringForward(form.CreatePage(QStringLiteral("Code"), ptcode));
    EXPECT_FALSE(print->isEnabled());
    ASSERT_TRUE(printAll->isEnabled());
    printAll->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(PdfPages(dialog.file), 1);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

TEST(Printing, TheActivePageIsDrawnInsideTheMargins)
{
    QTemporaryDir dir;
    TMainForm form;
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("one.pdf")), QMarginsF(25.4, 25.4, 25.4, 25.4)};
    TChartFrame *page = AddChart(QStringLiteral("Gain"), gtXY);
    const int c = page->AddCurve(QStringLiteral("S21"), QString());
    page->AddPoint(c, 1, -3, 0);
    page->AddPoint(c, 2, -1, 0);
    page->XY()->SetTitle(QStringLiteral("Gain"));
    page->SetActive();
    form.Action(QStringLiteral("File/Print"))->trigger();
    const TPdfDocument pdf = ReadPdf(dialog.file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    // Every text one inch (72 pt) in from every edge, the title at the top.
    const QRectF inside = QRectF(QPointF(), pdf.Pages[0].Size).adjusted(72, 72, -72, -72);
    ASSERT_FALSE(pdf.Pages[0].Words.empty());
    for (const TPdfWord &w : pdf.Pages[0].Words)
        EXPECT_TRUE(inside.contains(w.Box)) << w.Text.toStdString();
    ASSERT_EQ(pdf.Find(0, QStringLiteral("Gain")).size(), 1u);
    EXPECT_LT(pdf.Find(0, QStringLiteral("Gain"))[0].Box.top(), 72 + 30);
}

// A chart wider than high on screen, printed on an upright sheet, fills the
// sheet less the margins: its X title stands at the bottom margin, not a
// third of the sheet above it.
TEST(Printing, AChartFillsTheSheetLessTheMargins)
{
    QTemporaryDir dir;
    TMainForm form;
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("shape.pdf")), QMarginsF(20, 20, 20, 20)};
    TChartFrame *page = AddChart(QStringLiteral("Gain"), gtXY);
    const int c = page->AddCurve(QStringLiteral("S21"), QString());
    page->AddPoint(c, 1, -3, 0);
    page->AddPoint(c, 2, -1, 0);
    page->XY()->SetTitle(QStringLiteral("Gain"));
    page->XY()->XTitle = QStringLiteral("Frequency");
    page->XY()->resize(700, 400);
    page->SetActive();
    form.Action(QStringLiteral("File/Print"))->trigger();
    const TPdfDocument pdf = ReadPdf(dialog.file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    const double mm = 72 / 25.4;
    const QSizeF sheet = pdf.Pages[0].Size;
    const QRectF inside = QRectF(QPointF(), sheet).adjusted(20 * mm, 20 * mm, -20 * mm, -20 * mm);
    QRectF words;
    for (const TPdfWord &w : pdf.Pages[0].Words) {
        EXPECT_TRUE(inside.contains(w.Box)) << w.Text.toStdString() << " at " << w.Box.top() << " pt";
        words |= w.Box;
    }
    ASSERT_EQ(pdf.Find(0, QStringLiteral("Frequency")).size(), 1u);
    EXPECT_GT(pdf.Find(0, QStringLiteral("Frequency"))[0].Box.bottom(), inside.bottom() - 15 * mm)
        << "the chart runs down to the bottom margin";
    EXPECT_LT(pdf.Find(0, QStringLiteral("Gain"))[0].Box.top(), inside.top() + 15 * mm);
    EXPECT_GT(words.width(), 150 * mm) << "the chart takes the width";
}

// Printed without a change to the page setup, a chart stands inside the
// margins the page setup shows, 10 mm at least, not the print engine's 10
// points that put its top labels 3.5 mm from the edge.
TEST(Printing, TheFirstPrintKeepsThePageSetupsMargins)
{
    QTemporaryDir dir;
    TMainForm form;
    TChartFrame *page = AddChart(QStringLiteral("Gain"), gtXY);
    const int c = page->AddCurve(QStringLiteral("S21"), QString());
    page->AddPoint(c, 1, -3, 0);
    page->AddPoint(c, 2, -1, 0);
    page->SetActive();
    double shown = -1;
    {
        TModalHookScope answer([&](QDialog &d) {
            shown = d.findChild<QDoubleSpinBox *>(QStringLiteral("Top"))->value();
            d.done(QDialog::Rejected);
        });
        form.Action(QStringLiteral("File/Page Setup"))->trigger();
    }
    EXPECT_GE(shown, 10);
    const QString file = dir.filePath(QStringLiteral("first.pdf"));
    {
        // The print dialog answered with a file; the sheet as it was set up.
        TModalHookScope answer([&](QDialog &d) {
            QPrinter &printer = *qobject_cast<QPrintDialog *>(&d)->printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            d.done(QDialog::Accepted);
        });
        form.Action(QStringLiteral("File/Print"))->trigger();
    }
    const TPdfDocument pdf = ReadPdf(file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    const double margin = shown * 72 / 25.4 - 1;
    const QRectF inside = QRectF(QPointF(), pdf.Pages[0].Size).adjusted(margin, margin, -margin, -margin);
    ASSERT_FALSE(pdf.Pages[0].Words.empty());
    for (const TPdfWord &w : pdf.Pages[0].Words)
        EXPECT_TRUE(inside.contains(w.Box)) << w.Text.toStdString() << " at " << w.Box.top() << " pt";
}

// The chart pages of amp.s2p printed as a user prints them: Smith, Log Mag
// and both in 3-D, each at the sizes it shows on screen.
TEST(Printing, ChartPagesPrintReadablyAsVectors)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    ASSERT_NE(smith, nullptr);
    ASSERT_NE(smith->Smith(), nullptr);
    form.Action(QStringLiteral("Functions/Log Mag"))->trigger();
    TChartFrame *logMag = Active();
    ASSERT_NE(logMag->XY(), nullptr);

    const struct {
        const char *name;
        TChartFrame *page;
        bool in3D;
    } rows[] = {{"Smith", smith, false}, {"Log Mag", logMag, false}, {"Log Mag 3-D", logMag, true},
                {"Smith 3-D", smith, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.page->SetActive();
        const auto shown3D = [&] { return row.page->Smith() ? row.page->Smith()->Show3D() : row.page->XY()->Show3D(); };
        // The button may still be down from the other page: pressed until the page follows.
        for (int press = 0; press < 2 && shown3D() != row.in3D; ++press)
            form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
        ASSERT_EQ(shown3D(), row.in3D);
        TPdfPrintDialog dialog{dir.filePath(QString::fromLatin1(row.name) + QStringLiteral(".pdf")),
                               QMarginsF(10, 10, 10, 10)};
        form.Action(QStringLiteral("File/Print"))->trigger();
        ASSERT_EQ(dialog.shown, 1);
        const TPdfDocument pdf = ReadPdf(dialog.file);
        ASSERT_EQ(pdf.Pages.size(), 1u);
        ExpectTitle(pdf, 0, row.page->Smith() ? row.page->Smith()->Title() : row.page->XY()->Title(), 10);
        // The 3-D scene's labels are shapes: only its title is text.
        if (row.in3D) {
            EXPECT_GE(pdf.SmallestWordHeight(0), 6.0);
            EXPECT_GT(pdf.Pages[0].StrokeWidthsMm.size(), 20u);
            EXPECT_GE(pdf.ThinnestStrokeMm(0), 0.15);
            EXPECT_TRUE(pdf.Pages[0].Images.empty());
        } else {
            ExpectReadable(pdf, 0);
        }
        EXPECT_LT(pdf.Bytes, 200 * 1024);
    }
}

// A schematic prints as it draws on screen, its lines at paper widths.
TEST(Printing, SchematicPagesPrintTheirLinesAtPaperWidths)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    auto *page = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Filter")));
    ASSERT_NE(page, nullptr);
    schem::Tsymbol *port = page->Addcomponent(QStringLiteral("PORT"), 0, 0, 0);
    schem::Tsymbol *cap = page->Addcomponent(QStringLiteral("CAP"), 1, 30, 20);
    schem::Tsymbol *gnd = page->Addcomponent(QStringLiteral("GND"), 0, 30, 50);
    page->Diagram().Newconnection(port->Nodes[0].get(), cap->Nodes[0].get());
    page->Diagram().Newconnection(cap->Nodes[1].get(), gnd->Nodes[0].get());
    page->SetActive();
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("schematic.pdf")), QMarginsF(10, 10, 10, 10)};
    form.Action(QStringLiteral("File/Print"))->trigger();
    const TPdfDocument pdf = ReadPdf(dialog.file);
    ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
    EXPECT_GT(pdf.Pages[0].StrokeWidthsMm.size(), 10u);
    EXPECT_GE(pdf.ThinnestStrokeMm(0), 0.15);
    EXPECT_EQ(pdf.Pages[0].HairlineFills, 0);
    EXPECT_TRUE(pdf.Pages[0].Images.empty());
}

// A layout and a geometry print as they draw on screen: vectors on the
// sheet, not a blank one.
TEST(Printing, LayoutAndGeometryPagesPrintAsVectors)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Pad")));
    ASSERT_NE(schematic, nullptr);
    schem::Tsymbol *c1 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 0, 0);
    schem::Tsymbol *c2 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 60, 0);
    schematic->Diagram().Newconnection(c1->Nodes[1].get(), c2->Nodes[0].get());
    schematic->SetActive();
    form.Action(QStringLiteral("SchematicToolbar/Layout"))->trigger();
    auto *layout = qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(layout, nullptr);
    prompt.fileNames = {QString(TRELLIN_EXAMPLES "/Chip0805.lib")};
    for (QAction *a : layout->findChildren<QAction *>())
        if (a->text() == u"Cell Library")
            a->trigger();
    ASSERT_EQ(layout->Layout().Count(), 2);

    form.Action(QStringLiteral("New/Geometry"))->trigger();
    auto *geometry = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(geometry, nullptr);
    for (QAction *a : geometry->findChildren<QAction *>())
        if (a->text() == u"Rectangle")
            a->trigger();
    QWidget *editor = nullptr;
    for (QWidget *w : geometry->findChildren<QWidget *>())
        if (w->inherits("TgeometryEdit"))
            editor = w;
    ASSERT_NE(editor, nullptr);
    editor->resize(600, 400);
    QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(250, 150));
    QMouseEvent drag(QEvent::MouseMove, QPointF(320, 220), editor->mapToGlobal(QPointF(320, 220)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drag);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, QPoint(320, 220));

    for (TPageFrame *page : {static_cast<TPageFrame *>(layout), static_cast<TPageFrame *>(geometry)}) {
        SCOPED_TRACE(page->metaObject()->className());
        page->SetActive();
        TPdfPrintDialog dialog{dir.filePath(QString::fromLatin1(page->metaObject()->className()) + ".pdf"),
                               QMarginsF(10, 10, 10, 10)};
        form.Action(QStringLiteral("File/Print"))->trigger();
        ASSERT_EQ(dialog.shown, 1);
        const TPdfDocument pdf = ReadPdf(dialog.file);
        ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
        EXPECT_FALSE(pdf.Pages[0].StrokeWidthsMm.empty()) << "drawn, not a blank sheet";
        EXPECT_TRUE(pdf.Pages[0].Images.empty()) << "as vectors";
    }
}

namespace {

// The box around what is drawn on a rendered sheet (anything not white).
QRect DrawnBox(const QImage &sheet)
{
    QRect box;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixelColor(x, y).lightness() < 235)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Presses the page's tool bar button of that name.
void PageTool(TPageFrame *page, const QString &name)
{
    for (QAction *a : page->findChildren<QAction *>())
        if (a->text() == name && !qobject_cast<QMenu *>(a->parent())) {
            a->trigger();
            return;
        }
    FAIL() << "no tool " << name.toStdString();
}

// The sheet "Pads" (C1 and C2, a wire between them) shown as a layout with
// the example library's footprints; the layout page, in front.
TLayoutFrame *PadsLayout(TMainForm &form, TScriptedPrompt &prompt)
{
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Pads")));
    if (!schematic)
        return nullptr;
    schem::Tsymbol *c1 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 0, 0);
    schem::Tsymbol *c2 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 60, 0);
    schematic->Diagram().Newconnection(c1->Nodes[1].get(), c2->Nodes[0].get());
    schematic->SetActive();
    form.Action(QStringLiteral("SchematicToolbar/Layout"))->trigger();
    auto *layout = qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data());
    if (!layout)
        return nullptr;
    prompt.fileNames = {QString(TRELLIN_EXAMPLES "/Chip0805.lib")};
    PageTool(layout, QStringLiteral("Cell Library"));
    return layout;
}

} // namespace

// A layout and a geometry on paper as a reader sees them: each is drawn
// across the sheet inside its margins, not as a picture in a corner, with
// its texts as text (the layout's designators, the geometry's port
// numbers); Print All gives a sheet to each. Print Preview offers both
// among its sources and prints the one put in a frame.
TEST(Printing, LayoutAndGeometrySheetsFillThePaperWithTheirTexts)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TPrinterLayoutGuard printerGuard;
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TLayoutFrame *layout = PadsLayout(form, prompt);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->Layout().Count(), 2);
    layout->View()->resize(700, 500);
    layout->Layout().SetCanvas(700, 500);
    PageTool(layout, QStringLiteral("Fit"));

    form.OpenFile(QStringLiteral(TRELLIN_FIXTURES "/layout/two-layers.geo"));
    auto *geometry = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(geometry, nullptr);
    for (QWidget *w : geometry->findChildren<QWidget *>())
        if (w->inherits("TgeometryEdit"))
            w->resize(700, 500);
    PageTool(geometry, QStringLiteral("Fit"));

    const struct {
        TPageFrame *page;
        QStringList texts;
    } sheets[] = {{layout, {"C1", "C2"}}, {geometry, {"1", "2"}}};
    const QMarginsF marginsMm(15, 15, 15, 15);
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.page->metaObject()->className());
        sheet.page->SetActive();
        TPdfPrintDialog dialog{dir.filePath(QString::fromLatin1(sheet.page->metaObject()->className()) + "-1.pdf"),
                               marginsMm};
        form.Action(QStringLiteral("File/Print"))->trigger();
        ASSERT_EQ(dialog.shown, 1);
        const TPdfDocument pdf = ReadPdf(dialog.file);
        ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
        for (const QString &text : sheet.texts)
            EXPECT_FALSE(pdf.Find(0, text).empty()) << "no text " << text.toStdString();
        EXPECT_TRUE(pdf.Pages[0].Images.empty()) << "as vectors";
        // Rendered at 1 pixel a point: the drawing spans most of the width
        // between the margins and stays inside them.
        const QSize size = pdf.Pages[0].Size.toSize();
        const QImage image = RenderPdfPage(dialog.file, 0, size);
        ASSERT_FALSE(image.isNull());
        const double margin = 15 * 72 / 25.4;
        const QRectF inside = QRectF(QPointF(), QSizeF(size)).adjusted(margin - 2, margin - 2, 2 - margin, 2 - margin);
        const QRect drawn = DrawnBox(image);
        EXPECT_TRUE(inside.contains(drawn)) << drawn.left() << "," << drawn.top() << " " << drawn.width() << " x "
                                            << drawn.height();
        EXPECT_GT(drawn.width(), 0.6 * inside.width()) << "drawn " << drawn.width() << " of " << inside.width();
    }

    // Print All: one sheet for each page, in tab order (the schematic first).
    TPdfPrintDialog all{dir.filePath(QStringLiteral("all.pdf")), marginsMm};
    form.Action(QStringLiteral("File/Print All"))->trigger();
    const TPdfDocument every = ReadPdf(all.file);
    ASSERT_EQ(every.Pages.size(), 3u) << every.Error.toStdString();
    EXPECT_FALSE(every.Find(1, QStringLiteral("C1")).empty());
    EXPECT_FALSE(every.Find(2, QStringLiteral("2")).empty());

    // Print Preview: the layout in the one frame of a sheet.
    QStringList sources;
    QString previewFile = dir.filePath(QStringLiteral("preview.pdf"));
    TModalHookScope hook([&](QDialog &d) {
        if (auto *print = qobject_cast<QPrintDialog *>(&d)) {
            QPrinter &printer = *print->printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(previewFile);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, marginsMm,
                                              QPageLayout::Millimeter));
            d.done(QDialog::Accepted);
            return;
        }
        auto *preview = qobject_cast<TMultiPrintForm *>(&d);
        ASSERT_NE(preview, nullptr);
        preview->resize(900, 700);
        for (int i = 0; i < preview->Sources()->count(); ++i)
            sources << preview->Sources()->itemText(i);
        preview->Sources()->setCurrentIndex(int(sources.indexOf(layout->Caption())));
        QTest::mouseClick(preview->Picture(), Qt::LeftButton, {}, preview->PictureLayout().FrameRect(1).center());
        EXPECT_EQ(preview->FrameSource(1), layout);
        for (QAction *a : preview->findChildren<QAction *>())
            if (a->text() == u"Print")
                a->trigger();
        d.done(QDialog::Accepted);
    });
    form.Action(QStringLiteral("File/Print Preview"))->trigger();
    EXPECT_TRUE(sources.contains(layout->Caption())) << sources.join(", ").toStdString();
    EXPECT_TRUE(sources.contains(geometry->Caption())) << sources.join(", ").toStdString();
    const TPdfDocument framed = ReadPdf(previewFile);
    ASSERT_EQ(framed.Pages.size(), 1u) << framed.Error.toStdString();
    EXPECT_FALSE(framed.Find(0, QStringLiteral("C1")).empty());
}

namespace {

// Pixels of a rendered sheet in a colour, to a tolerance (anti-aliasing).
int PixelsLike(const QImage &sheet, const QColor &c)
{
    int n = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
            const QColor p = sheet.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
                std::abs(p.blue() - c.blue()) < 60)
                ++n;
        }
    return n;
}

// The longest straight run of pixels in a colour along a row or a column.
int LongestRun(const QImage &sheet, const QColor &c)
{
    const auto like = [&](int x, int y) {
        const QColor p = sheet.pixelColor(x, y);
        return std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 &&
               std::abs(p.blue() - c.blue()) < 40;
    };
    int best = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0, run = 0; x < sheet.width(); ++x)
            best = std::max(best, run = like(x, y) ? run + 1 : 0);
    for (int x = 0; x < sheet.width(); ++x)
        for (int y = 0, run = 0; y < sheet.height(); ++y)
            best = std::max(best, run = like(x, y) ? run + 1 : 0);
    return best;
}

} // namespace

// What a layout or a geometry shows on paper is its drawing, not the state
// of its editor: a layout printed with C1 selected, its grid and origin
// shown and its connection still a ratsnest line between open ports, and a
// geometry with its strip selected, each zoomed out on the screen, print
// without the selection's colour, the ratsnest, the red port marks and the
// origin cross, each drawing fitted across the sheet inside the margins, its
// texts readable. The screen still shows it all.
TEST(Printing, LayoutAndGeometrySheetsShowTheDrawingAloneFitted)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TPrinterLayoutGuard printerGuard;
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TLayoutFrame *layout = PadsLayout(form, prompt);
    ASSERT_NE(layout, nullptr);
    TLayout &L = layout->Layout();
    ASSERT_EQ(L.Count(), 2);
    layout->View()->resize(700, 500);
    L.SetCanvas(700, 500);
    PageTool(layout, QStringLiteral("Fit"));
    PageTool(layout, QStringLiteral("Grid"));
    ASSERT_TRUE(L.ShowGrid);
    L.SetViewWidth(L.ViewWidth() * 3); // zoomed out: the drawing small in the window
    layout->View()->grab();
    // C1 clicked, as a user selects it.
    auto *first = dynamic_cast<TportedItem *>(L.Item(0));
    ASSERT_NE(first, nullptr);
    QTest::mouseClick(layout->View(), Qt::LeftButton, {},
                      L.WorldToPixel((first->GetPortPos(0) + first->Center()) / Tvertex(2)));
    ASSERT_TRUE(first->selected());
    const QImage screen = layout->View()->grab().toImage();
    const QColor red(255, 0, 0), fuchsia(255, 0, 255), grey(128, 128, 128);
    ASSERT_GT(PixelsLike(screen, red), 0) << "the screen shows the ratsnest and the open ports";
    ASSERT_GT(PixelsLike(screen, fuchsia), 0) << "the screen shows the selection";
    ASSERT_GT(LongestRun(screen, grey), 300) << "the screen shows the origin";

    form.OpenFile(QStringLiteral(TRELLIN_FIXTURES "/layout/strip-8x10.geo"));
    auto *geometry = qobject_cast<TGeometryFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(geometry, nullptr);
    for (QWidget *w : geometry->findChildren<QWidget *>())
        if (w->inherits("TgeometryEdit"))
            w->resize(700, 500);
    form.Action(QStringLiteral("Edit/Select All"))->trigger();

    const struct {
        TPageFrame *page;
        QStringList texts;
        bool origin; // the screen shows an origin cross (a geometry's stays on the screen already)
    } sheets[] = {{layout, {"C1", "C2"}, true}, {geometry, {"1", "2"}, false}};
    const double margin = 15 * 72 / 25.4;
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.page->metaObject()->className());
        sheet.page->SetActive();
        TPdfPrintDialog dialog{dir.filePath(QString::fromLatin1(sheet.page->metaObject()->className()) + ".pdf"),
                               QMarginsF(15, 15, 15, 15)};
        form.Action(QStringLiteral("File/Print"))->trigger();
        ASSERT_EQ(dialog.shown, 1);
        const TPdfDocument pdf = ReadPdf(dialog.file);
        ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
        const QRectF insidePt = QRectF(QPointF(), pdf.Pages[0].Size).adjusted(margin - 1, margin - 1, 1 - margin, 1 - margin);
        for (const QString &text : sheet.texts) {
            const std::vector<TPdfWord> found = pdf.Find(0, text);
            EXPECT_FALSE(found.empty()) << "no text " << text.toStdString();
            for (const TPdfWord &w : found)
                EXPECT_TRUE(insidePt.contains(w.Box)) << text.toStdString() << " at " << w.Box.left() << ","
                                                      << w.Box.top();
        }
        EXPECT_GE(pdf.SmallestWordHeight(0), 6.0);

        // Rendered at 2 pixels a point.
        const QSize size = pdf.Pages[0].Size.toSize() * 2;
        const QImage image = RenderPdfPage(dialog.file, 0, size);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(PixelsLike(image, red), 0) << "ratsnest or open-port marks";
        EXPECT_EQ(PixelsLike(image, fuchsia), 0) << "the selection";
        const QRectF inside = QRectF(QPointF(), QSizeF(size)).adjusted(2 * margin - 4, 2 * margin - 4, 4 - 2 * margin,
                                                                       4 - 2 * margin);
        if (sheet.origin) {
            EXPECT_LT(LongestRun(image, grey), 0.5 * inside.width()) << "the origin cross";
        }
        // Fitted: the drawing spans the width or the height between the
        // margins, whichever its shape fills first, and stays inside them.
        const QRect drawn = DrawnBox(image);
        EXPECT_TRUE(inside.contains(drawn)) << drawn.left() << "," << drawn.top() << " " << drawn.width() << " x "
                                            << drawn.height();
        EXPECT_GT(std::max(drawn.width() / inside.width(), drawn.height() / inside.height()), 0.85)
            << "drawn " << drawn.width() << " x " << drawn.height() << " of " << inside.width() << " x "
            << inside.height();
    }
    // Printing changed nothing the user had on the screen.
    EXPECT_TRUE(first->selected());
    EXPECT_TRUE(L.ShowGrid);
    const QImage again = layout->View()->grab().toImage();
    EXPECT_GT(PixelsLike(again, fuchsia), 0);
    EXPECT_GT(PixelsLike(again, red), 0);
}

// A selection is the editor's, not the drawing's: a chart with its curves
// selected (Edit > Select All) prints as it does with none, each curve in
// its own line where the screen marks it dotted; a schematic with all of it
// selected and its grid and origin shown prints as it does without them.
TEST(Printing, ChartAndSchematicSheetsLeaveTheEditorsMarksOut)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TChartFrame *xy = AddChart(QStringLiteral("Gain"), gtXY);
    const int c = xy->AddCurve(QStringLiteral("S21"), QString());
    for (int k = 0; k < 20; ++k)
        xy->AddPoint(c, k, -0.1 * k * k, 0);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    ASSERT_NE(smith, nullptr);
    auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Filter")));
    ASSERT_NE(schematic, nullptr);
    schem::Tsymbol *port = schematic->Addcomponent(QStringLiteral("PORT"), 0, 0, 0);
    schem::Tsymbol *cap = schematic->Addcomponent(QStringLiteral("CAP"), 1, 30, 20);
    schem::Tsymbol *gnd = schematic->Addcomponent(QStringLiteral("GND"), 0, 30, 50);
    schematic->Diagram().Newconnection(port->Nodes[0].get(), cap->Nodes[0].get());
    schematic->Diagram().Newconnection(cap->Nodes[1].get(), gnd->Nodes[0].get());

    int printed = 0;
    const auto sheet = [&] {
        TPdfPrintDialog dialog{dir.filePath(QStringLiteral("sheet%1.pdf").arg(++printed)), QMarginsF(15, 15, 15, 15)};
        form.Action(QStringLiteral("File/Print"))->trigger();
        const TPdfDocument pdf = ReadPdf(dialog.file);
        EXPECT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
        return pdf.Pages.empty() ? QImage() : RenderPdfPage(dialog.file, 0, pdf.Pages[0].Size.toSize() * 2);
    };
    const auto differing = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    const struct {
        const char *name;
        TPageFrame *page;
        std::function<void()> mark;
    } rows[] = {
        {"XY chart", xy, [] {}},
        {"Smith chart", smith, [] {}},
        {"schematic", schematic,
         [&] {
             schematic->Diagram().SetShowGrid(true);
             schematic->Diagram().SetShowOrigin(true);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.page->SetActive();
        const QImage plain = sheet();
        ASSERT_FALSE(plain.isNull());
        row.mark();
        form.Action(QStringLiteral("Edit/Select All"))->trigger();
        if (auto *chart = qobject_cast<TChartFrame *>(row.page)) {
            ASSERT_TRUE(chart->Model().CurveAt(0)->Selected);
        } else {
            ASSERT_GT(schematic->Diagram().Selcount(), 0);
        }
        const QImage marked = sheet();
        EXPECT_EQ(differing(plain, marked), 0);
    }
}

// Several pages show their progress, whose Cancel stops the run.
TEST(Printing, PrintAllShowsProgressAndStopsOnCancel)
{
    QTemporaryDir dir;
    TMainForm form;
    for (const char *name : {"A", "B", "C"}) {
        TChartFrame *page = AddChart(QString::fromLatin1(name), gtXY);
        page->XY()->SetTitle(QString::fromLatin1(name));
    }
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("all.pdf")), QMarginsF(10, 10, 10, 10)};
    TPrintProgressWatch progress;
    progress.CancelAt = QStringLiteral("Printing page 2 of 3");
    form.Action(QStringLiteral("File/Print All"))->trigger();
    EXPECT_EQ(progress.Labels, (QStringList{QStringLiteral("Printing page 1 of 3"), QStringLiteral("Printing page 2 of 3")}));
    EXPECT_TRUE(form.MessageLines(0).contains(QStringLiteral("Printing cancelled after 1 of 3 pages")))
        << form.MessageLines(0).join(QLatin1Char('\n')).toStdString();
    // The PDF printer cannot drop the job: it keeps the page printed before the cancel.
    const TPdfDocument pdf = ReadPdf(dialog.file);
    ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
    EXPECT_EQ(pdf.Find(0, QStringLiteral("A")).size(), 1u);

    // Cancelled on the first page, nothing is started.
    const QString none = dir.filePath(QStringLiteral("none.pdf"));
    dialog.file = none;
    progress.CancelAt = QStringLiteral("Printing page 1 of 3");
    form.Action(QStringLiteral("File/Print All"))->trigger();
    EXPECT_FALSE(QFile::exists(none));
    EXPECT_EQ(form.MessageLines(0).last(), QStringLiteral("Printing cancelled: nothing was printed"));
}

// "Page Setup": the active page in the sample, the paper and margins chosen
// there used by the next print.
TEST(Printing, PageSetupShowsTheActivePageAndItsMarginsHoldForPrinting)
{
    QTemporaryDir dir;
    TMainForm form;
    TPrinterLayoutGuard guard;
    QAction *setup = form.Action(QStringLiteral("File/Page Setup"));
    int shown = 0;
    {
        TModalHookScope none([&](QDialog &) { ++shown; });
        setup->trigger();
    }
    EXPECT_EQ(shown, 0) << "no page, no page setup";

    TChartFrame *page = AddChart(QStringLiteral("Gain"), gtXY);
    const int c = page->AddCurve(QStringLiteral("S21"), QString());
    page->AddPoint(c, 1, -3, 0);
    page->AddPoint(c, 2, -1, 0);
    page->XY()->SetTitle(QStringLiteral("Gain"));
    page->SetActive();
    // What the sample draws on its paper: the pixels neither white nor the
    // paper's outline, inside the white paper's bounds.
    const auto ink = [](QWidget *sample) {
        const QImage image = sample->grab().toImage();
        QRect paper;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    paper |= QRect(x, y, 1, 1);
        int drawn = 0;
        for (int y = paper.top() + 1; y < paper.bottom(); ++y)
            for (int x = paper.left() + 1; x < paper.right(); ++x)
                drawn += image.pixelColor(x, y) != QColor(Qt::white);
        return drawn;
    };
    TPageSetupForm empty(ProgramPrinter().pageLayout(), nullptr);
    empty.resize(640, 440);
    const int nothing = ink(empty.Sample());
    int withPage = 0, landscapeWidth = 0, landscapeHeight = 0;
    {
        TModalHookScope answer([&](QDialog &d) {
            auto *dialog = qobject_cast<TPageSetupForm *>(&d);
            ASSERT_NE(dialog, nullptr);
            ++shown;
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Page Setup"));
            d.resize(640, 440);
            withPage = ink(dialog->Sample());
            d.findChild<QRadioButton *>(QStringLiteral("Landscape"))->click();
            for (const char *side : {"Left", "Right", "Top", "Bottom"})
                d.findChild<QDoubleSpinBox *>(QString::fromLatin1(side))->setValue(30);
            const QImage sample = dialog->Sample()->grab().toImage();
            // The sheet turned: the paper's white is wider than high.
            int x0 = sample.width(), x1 = 0, y0 = sample.height(), y1 = 0;
            for (int y = 0; y < sample.height(); ++y)
                for (int x = 0; x < sample.width(); ++x)
                    if (sample.pixelColor(x, y) == QColor(Qt::white)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            landscapeWidth = x1 - x0;
            landscapeHeight = y1 - y0;
            d.done(QDialog::Accepted);
        });
        setup->trigger();
    }
    EXPECT_EQ(shown, 1);
    EXPECT_GT(withPage, 10 * nothing) << "the chart is drawn in the sample";
    EXPECT_GT(landscapeWidth, landscapeHeight);
    EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(ProgramPrinter().pageLayout().margins(QPageLayout::Millimeter).left(), 30, 0.01);

    // The next print keeps them: a landscape sheet, every text 30 mm in.
    const QString file = dir.filePath(QStringLiteral("setup.pdf"));
    TModalHookScope answer([&](QDialog &d) {
        QPrinter &printer = *qobject_cast<QPrintDialog *>(&d)->printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        d.done(QDialog::Accepted);
    });
    form.Action(QStringLiteral("File/Print"))->trigger();
    const TPdfDocument pdf = ReadPdf(file);
    ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
    EXPECT_GT(pdf.Pages[0].Size.width(), pdf.Pages[0].Size.height());
    const double margin = 30 * 72 / 25.4;
    const QRectF inside = QRectF(QPointF(), pdf.Pages[0].Size).adjusted(margin, margin, -margin, -margin);
    ASSERT_FALSE(pdf.Pages[0].Words.empty());
    for (const TPdfWord &w : pdf.Pages[0].Words)
        EXPECT_TRUE(inside.contains(w.Box)) << w.Text.toStdString();
}

namespace {

// Dark pixels of the rendered sheet inside a word's box (points).
int InkIn(const QImage &sheet, const QSizeF &pageSize, const QRectF &box)
{
    const double sx = sheet.width() / pageSize.width(), sy = sheet.height() / pageSize.height();
    const QRect r(QPoint(int(box.left() * sx), int(box.top() * sy)), QPoint(int(box.right() * sx), int(box.bottom() * sy)));
    int ink = 0;
    for (int y = std::max(0, r.top()); y <= std::min(sheet.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(sheet.width() - 1, r.right()); ++x)
            ink += qGray(sheet.pixel(x, y)) < 128;
    return ink;
}

} // namespace

// The Smith chart of amp.s2p printed on an upright sheet, where the circle
// takes the width: its left labels ("0", "J0.2", "- J0.2") were cut at the
// plot's edge, "- J0.2" printing as "J0.2". Every label is on the sheet as
// printed: read back, and seen in the rendered page.
TEST(Printing, ASmithChartKeepsEveryLabelInsideItsFrame)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("smith.pdf")), QMarginsF(10, 10, 10, 10)};
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    page->Setview(0);
    // Taller than wide, as an upright sheet or the preview's frame: the circle takes the width.
    page->Smith()->resize(500, 800);
    form.Action(QStringLiteral("File/Print"))->trigger();
    const TPdfDocument pdf = ReadPdf(dialog.file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    const QSizeF size = pdf.Pages[0].Size;
    const QImage sheet = RenderPdfPage(dialog.file, 0, QSize(int(size.width() * 4), int(size.height() * 4)));
    ASSERT_FALSE(sheet.isNull()) << "pdftoppm (poppler-utils) renders the sheet";

    // The two labels of the reactance circle 0.2, the lower one with its minus sign.
    const std::vector<TPdfWord> j02 = pdf.Find(0, QStringLiteral("J0.2"));
    ASSERT_EQ(j02.size(), 2u);
    const TPdfWord &lower = j02[0].Box.top() > j02[1].Box.top() ? j02[0] : j02[1];
    std::vector<TPdfWord> labels = j02;
    for (const TPdfWord &w : pdf.Find(0, QStringLiteral("-")))
        if (std::abs(w.Box.center().y() - lower.Box.center().y()) < 2 && w.Box.right() <= lower.Box.left() + 1)
            labels.push_back(w);
    ASSERT_EQ(labels.size(), 3u) << "the negative reactance keeps its sign";
    // The real axis's left end, "0", left of every other label.
    const std::vector<TPdfWord> zeros = pdf.Find(0, QStringLiteral("0"));
    ASSERT_FALSE(zeros.empty());
    labels.push_back(*std::min_element(zeros.begin(), zeros.end(), [](const TPdfWord &a, const TPdfWord &b) {
        return a.Box.left() < b.Box.left();
    }));
    EXPECT_LT(labels.back().Box.right(), lower.Box.left());
    for (const TPdfWord &w : labels) {
        SCOPED_TRACE(w.Text.toStdString());
        EXPECT_GT(InkIn(sheet, size, w.Box), 3) << "printed, not cut by the plot's edge";
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
}

// Viewed as forms, the page a command acts on is the window in front: after
// Window > Tile, Ctrl+W closes it and the window then in front becomes the
// page the title and the project tree name; Ctrl+P prints that one; after
// Cascade the window in front stays in front and is the one printed. Before,
// the title, the tree and Print followed the tab order (amp) while the load
// window was in front, and the next Ctrl+W closed another page.
TEST(Printing, PageWindowsActOnTheWindowInFront)
{
    QTemporaryDir dir;
    TMainForm form;
    form.resize(1200, 900);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.Action(QStringLiteral("View/View as forms"))->trigger();
    ASSERT_TRUE(form.ViewAsForms());
    for (const char *file : {"load.s1p", "amp.s2p", "coupler.s4p"})
        OpenDataFile(Example(file));
    QMdiArea &area = *form.MdiArea();
    ASSERT_EQ(area.subWindowList().size(), 3);
    const auto tree = form.findChild<QTreeWidget *>();
    ASSERT_NE(tree, nullptr);
    // The window in front, and everything that names the page in front.
    const auto front = [&]() -> QString {
        QMdiSubWindow *w = area.activeSubWindow();
        if (!w)
            return {};
        const QString name = w->windowTitle();
        EXPECT_EQ(TPageFrame::ActiveFrame.data(), w->widget()) << name.toStdString();
        EXPECT_TRUE(form.windowTitle().startsWith(name + QStringLiteral(" \u2014 "))) << form.windowTitle().toStdString();
        EXPECT_TRUE(tree->currentItem() && tree->currentItem()->text(0) == name) << name.toStdString();
        return name;
    };
    const auto printed = [&](const char *pdf) {
        TPdfPrintDialog dialog{dir.filePath(QLatin1String(pdf)), QMarginsF(10, 10, 10, 10)};
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(dialog.shown, 1);
        const TPdfDocument doc = ReadPdf(dialog.file);
        QStringList files;
        for (const char *file : {"load.s1p", "amp.s2p", "coupler.s4p"})
            if (!doc.Find(0, QLatin1String(file)).empty())
                files << QString::fromLatin1(file).section(u'.', 0, 0);
        return files;
    };

    form.Action(QStringLiteral("Window/Tile"))->trigger();
    EXPECT_EQ(front(), "coupler");
    QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(area.subWindowList().size(), 2);
    const QString next = front();
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(printed("tile.pdf"), QStringList{next});
    QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_NE(area.subWindowList().first()->windowTitle(), next) << "the page in front was the one closed";
    front();

    // Cascade keeps the window the user brought forward in front.
    OpenDataFile(Example("load.s1p"));
    OpenDataFile(Example("coupler.s4p"));
    ASSERT_EQ(area.subWindowList().size(), 3);
    // The oldest window, behind the two opened since, brought forward.
    QMdiSubWindow *amp = area.subWindowList().first();
    area.setActiveSubWindow(amp);
    const QString chosen = front();
    form.Action(QStringLiteral("Window/Cascade"))->trigger();
    EXPECT_EQ(front(), chosen);
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), amp) << "in front of the others";
    EXPECT_EQ(printed("cascade.pdf"), QStringList{chosen});
    form.SetViewAsForms(false);
}
