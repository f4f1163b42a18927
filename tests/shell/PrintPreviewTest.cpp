// "Print Preview": sources from the project, frames assigned by clicking
// into the sheet's picture, the sheet painted and printed (to PDF) with one,
// two or four pages on it.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "common/PdfReadBack.h"
#include "common/PrintProgressWatch.h"
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/ProjectTree.h"
#include "tests/shell/SchematicLayoutPage.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tests find the returned page again by this name through form.Project(), so each one builds
// its TMainForm before calling this. The three points give the page a curve to draw, which the
// white-share and ink checks below rely on.
TChartFrame *ChartWithCurve(const QString &name, TgraphType kind)
{
    TChartFrame *page = AddChart(name, kind);
    const int c = page->AddCurve(QStringLiteral("S21"), QString());
    page->AddPoint(c, 1, -3, 0.2);
    page->AddPoint(c, 2, -1, -0.4);
    page->AddPoint(c, 3, -2, 0.1);
    return page;
}

// White pixels over the total, inside a rectangle of the image.
double WhiteShare(const QImage &image, const QRect &r)
{
    // QRect's right() and bottom() are the last pixels inside it, so both loops include them: a
    // rectangle at 0 that is 800 wide runs over x = 0 to 799. Only exact white counts, so an
    // antialiased or tinted pixel lowers the share. The rectangle must not be empty, since its
    // area is the divisor, and must lie within the image.
    int white = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    return double(white) / (r.width() * r.height());
}

// The centre of a frame of the picture.
void ClickFrame(TMultiPrintForm &preview, int frame, Qt::MouseButton button = Qt::LeftButton)
{
    // Frames count from 1. The layout is asked for at each click, so a click after SetLayoutCount
    // lands in the frames of the new arrangement.
    QTest::mouseClick(preview.Picture(), button, {}, preview.PictureLayout().FrameRect(frame).center());
}

} // namespace

TEST(PrintPreview, FramesTakeTheChosenSourceAndClearFrameEmptiesOne)
{
    TMainForm form;
    ChartWithCurve(QStringLiteral("Gain"), gtXY);
    ChartWithCurve(QStringLiteral("Match"), gtSmith);
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    // FormActivate is called by hand because the form is never shown here. It fills Sources and
    // empties the frames, so it has to come before any click that assigns one.
    preview.FormActivate();
    ASSERT_EQ(preview.Sources()->count(), 2);
    EXPECT_EQ(preview.Sources()->itemText(0), QStringLiteral("Gain"));
    EXPECT_EQ(preview.Sources()->currentIndex(), 0);
    EXPECT_EQ(preview.LayoutCount(), 1);
    EXPECT_TRUE(preview.Portrait());

    // Four frames are needed first, because the clicks below go to frames 1, 4 and 3.
    preview.SetLayoutCount(4);
    ClickFrame(preview, 1);
    EXPECT_EQ(preview.SelectedFrame(), 1);
    // A left click assigns whatever Sources has current at that moment: frame 1 already has
    // "Gain", and from here frames 4 and 3 get "Match". Frame 2 is never clicked and has to stay
    // null.
    preview.Sources()->setCurrentIndex(1);
    ClickFrame(preview, 4);
    ClickFrame(preview, 3);
    EXPECT_EQ(preview.FrameSource(1), form.Project().FindChart(QStringLiteral("Gain")));
    EXPECT_EQ(preview.FrameSource(4), form.Project().FindChart(QStringLiteral("Match")));
    EXPECT_EQ(preview.FrameSource(2), nullptr);
    // A press on the margin assigns nothing.
    QTest::mouseClick(preview.Picture(), Qt::LeftButton, {}, QPoint(1, 1));
    // 0 stands for no selected frame, as the frames themselves start at 1.
    EXPECT_EQ(preview.SelectedFrame(), 0);

    // The right button only places the menu; "Clear Frame" acts where it was.
    ClickFrame(preview, 3, Qt::RightButton);
    EXPECT_NE(preview.FrameSource(3), nullptr);
    preview.ClearFrameClick();
    EXPECT_EQ(preview.FrameSource(3), nullptr);

    // One plot per sheet keeps the other frames' assignments.
    preview.SetLayoutCount(1);
    // Frame 4 is not on a sheet of one plot, yet its source can still be asked for and is
    // unchanged.
    EXPECT_EQ(preview.FrameSource(4), form.Project().FindChart(QStringLiteral("Match")));
    preview.SetLayoutCount(4);
    EXPECT_EQ(preview.LayoutCount(), 4);

    // Another activation starts with empty frames.
    preview.FormActivate();
    EXPECT_EQ(preview.FrameSource(1), nullptr);
}

TEST(PrintPreview, APageWithoutChartsOffersNoSources)
{
    TMainForm form;
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    preview.FormActivate();
    EXPECT_EQ(preview.Sources()->count(), 0);
    // With Sources empty there is nothing to assign, so the click has to leave the frame null.
    ClickFrame(preview, 1);
    EXPECT_EQ(preview.FrameSource(1), nullptr);
}

TEST(PrintPreview, TheSheetShowsEveryAssignedFrameOnlyInItsPlace)
{
    TMainForm form;
    ChartWithCurve(QStringLiteral("Gain"), gtXY);
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    preview.FormActivate();
    preview.SetLayoutCount(4);
    ClickFrame(preview, 2);

    QImage sheet(800, 1000, QImage::Format_RGB32);
    // Red shows up anything PaintSheet leaves untouched: the white checks below pass only if it
    // paints the paper itself.
    sheet.fill(Qt::red);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter p(&sheet);
        preview.PaintSheet(p, sheet.size(), false);
    }
    // The rectangles are worked out separately from the preview, so the count and the two last
    // arguments have to agree with what PaintSheet uses, or the checks would look in the wrong
    // places.
    const TSheetLayout l = SheetLayout(sheet.size(), 4, 5, 5);
    // More than one pixel in a hundred must be drawn on. The empty frames and the top margin are
    // held to exactly 1.0, so a single stray pixel there fails.
    EXPECT_LT(WhiteShare(sheet, l.FrameRect(2)), 0.99);
    for (int empty : {1, 3, 4})
        EXPECT_EQ(WhiteShare(sheet, l.FrameRect(empty)), 1.0) << "frame " << empty;
    EXPECT_EQ(WhiteShare(sheet, QRect(0, 0, 800, l.Margin)), 1.0);
}

// Answers the printer dialog with a 1200 dpi PDF file.
struct TPdfAnswer {
    // Being the first member, this is what the braces in TPdfAnswer answer{path} set; the other
    // members keep their defaults.
    QString file;
    int shown = 0;
    // The lambda holds this, so the object must stay where it was built; the tests keep it as a
    // local that outlives PrintClick. A failed ASSERT inside leaves only the lambda, not the test.
    TModalHookScope scope{[this](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(file);
        dialog->printer()->setResolution(1200);
        d.done(QDialog::Accepted);
    }};
};

TEST(PrintPreview, PrintsFourChartsOnOneSheetAsVectorsWithTheirTitles)
{
    QTemporaryDir dir;
    TMainForm form;
    for (const char *name : {"A", "B", "C", "D"}) {
        // The character code picks the kind: 'A' is 65 and 'C' 67, both odd, so they are XY
        // charts; 'B' (66) and 'D' (68) are Smith charts.
        TChartFrame *page = ChartWithCurve(QString::fromLatin1(name), name[0] % 2 ? gtXY : gtSmith);
        if (page->XY())
            page->XY()->SetTitle(QStringLiteral("Title") + QString::fromLatin1(name));
        else
            page->Smith()->SetTitle(QStringLiteral("Title") + QString::fromLatin1(name));
    }
    // One of them in 3-D.
    auto *c = qobject_cast<TChartFrame *>(form.Project().FindChart(QStringLiteral("C")));
    ASSERT_NE(c, nullptr);
    // The 3D view action works on the active page, so C is brought to the front before it is
    // triggered.
    c->SetActive();
    form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
    ASSERT_TRUE(c->XY()->Show3D());
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    preview.FormActivate();
    preview.SetLayoutCount(4);
    preview.SetPortrait(false);
    // Sources counts from 0 and frames from 1: k = 0 puts A in frame 1, k = 3 puts D in frame 4.
    for (int k = 0; k < 4; ++k) {
        preview.Sources()->setCurrentIndex(k);
        ClickFrame(preview, k + 1);
        EXPECT_NE(preview.FrameSource(k + 1), nullptr);
    }
    TPdfAnswer answer{dir.filePath(QStringLiteral("four.pdf"))};
    // The watch has to exist before PrintClick, which has finished printing by the time it
    // returns.
    TPrintProgressWatch progress;
    preview.PrintClick();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(progress.Labels, (QStringList{QStringLiteral("Printing frame 1 of 4"), QStringLiteral("Printing frame 2 of 4"),
                                            QStringLiteral("Printing frame 3 of 4"), QStringLiteral("Printing frame 4 of 4")}));
    const TPdfDocument pdf = ReadPdf(answer.file);
    ASSERT_TRUE(pdf.Error.isEmpty()) << pdf.Error.toStdString();
    ASSERT_EQ(pdf.Pages.size(), 1u);
    EXPECT_GT(pdf.Pages[0].Size.width(), pdf.Pages[0].Size.height());
    // Exactly one hit per title means it was written as text, and neither lost nor drawn twice.
    for (const char *title : {"TitleA", "TitleB", "TitleC", "TitleD"})
        EXPECT_EQ(pdf.Find(0, QString::fromLatin1(title)).size(), 1u) << title;
    // No images on the page means that no chart, the 3-D one included, was put in as a bitmap.
    EXPECT_TRUE(pdf.Pages[0].Images.empty());
    // At 1200 dpi one dot is 25.4 / 1200, about 0.021 mm, so a line one dot wide fails; 0.15 mm
    // takes about seven dots.
    EXPECT_GE(pdf.ThinnestStrokeMm(0), 0.15);
    EXPECT_EQ(pdf.Pages[0].HairlineFills, 0);
    EXPECT_LT(pdf.Bytes, 200 * 1024);
}

// What is printed is what the preview shows: the printed sheet, rendered at
// the picture's size, matches the picture; a 3-D frame keeps its title.
TEST(PrintPreview, PrintGivesTheSheetThePreviewShows)
{
    QTemporaryDir dir;
    TMainForm form;
    TChartFrame *xy = ChartWithCurve(QStringLiteral("Gain"), gtXY);
    xy->XY()->SetTitle(QStringLiteral("Gain"));
    TChartFrame *smith = ChartWithCurve(QStringLiteral("Match"), gtSmith);
    smith->Smith()->SetTitle(QStringLiteral("Match"));
    smith->SetActive();
    form.Action(QStringLiteral("ChartToolBar/3D view"))->trigger();
    ASSERT_TRUE(smith->Smith()->Show3D());

    TMultiPrintForm preview(form.Project());
    preview.resize(700, 900);
    preview.FormActivate();
    // Shown before the frames are assigned, since an activation after the clicks would empty them
    // again.
    preview.show();
    preview.SetLayoutCount(2);
    ClickFrame(preview, 1);
    preview.Sources()->setCurrentIndex(1);
    ClickFrame(preview, 2);
    ASSERT_NE(preview.FrameSource(2), nullptr);
    // Grabbed after both clicks, so it holds the finished sheet. Both images are brought to RGB32
    // to be compared alike.
    const QImage shown = preview.Picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    TPdfAnswer answer{dir.filePath(QStringLiteral("two.pdf"))};
    preview.PrintClick();
    const TPdfDocument pdf = ReadPdf(answer.file);
    ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
    EXPECT_EQ(pdf.Find(0, QStringLiteral("Gain")).size(), 1u);
    EXPECT_EQ(pdf.Find(0, QStringLiteral("Match")).size(), 1u) << "the 3-D frame's title";
    EXPECT_GE(pdf.SmallestWordHeight(0), 6.0);
    EXPECT_TRUE(pdf.Pages[0].Images.empty());

    // Compared in blocks of 10 x 10 pixels: the share of ink in each block.
    const QImage printed = RenderPdfPage(answer.file, 0, shown.size()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), shown.size());
    // Ink is 0 for a white pixel and 1 for a black one, averaged over the block's 100 pixels: half
    // black, half white gives 0.5. A strip narrower than 10 pixels at the right or bottom is left
    // out, so a width of 705 gives 70 blocks.
    const auto blocks = [](const QImage &image) {
        std::vector<double> ink;
        for (int by = 0; by + 10 <= image.height(); by += 10)
            for (int bx = 0; bx + 10 <= image.width(); bx += 10) {
                double sum = 0;
                for (int y = by; y < by + 10; ++y)
                    for (int x = bx; x < bx + 10; ++x)
                        sum += 1 - qGray(image.pixel(x, y)) / 255.0;
                ink.push_back(sum / 100);
            }
        return ink;
    };
    const std::vector<double> a = blocks(shown), b = blocks(printed);
    double difference = 0, total = 0;
    int inked = 0;
    // One index serves both lists because the image sizes were asserted equal above.
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference += std::abs(a[i] - b[i]);
        total += b[i];
        inked += b[i] > 0.05;
    }
    // Guards against two blank sheets matching: of 4000 blocks, at least 201 must have more than
    // 5% ink.
    EXPECT_GT(inked, int(a.size() / 20)) << "the printed sheet holds the two charts";
    EXPECT_LT(difference / a.size(), 0.02) << "mean ink difference per block";
    // The mean above is diluted by the white paper, so the difference is also measured against the
    // ink itself: with 400 in total it must stay below 100.
    EXPECT_LT(difference, 0.25 * total);
}

// Cancel on the progress of a sheet of several frames stops before the next
// frame; the PDF printer keeps the sheet with the frames drawn before.
TEST(PrintPreview, PrintingFramesCanBeCancelled)
{
    QTemporaryDir dir;
    TMainForm form;
    for (const char *name : {"A", "B"}) {
        TChartFrame *page = ChartWithCurve(QString::fromLatin1(name), gtXY);
        page->XY()->SetTitle(QStringLiteral("Title") + QString::fromLatin1(name));
    }
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    preview.FormActivate();
    preview.SetLayoutCount(2);
    ClickFrame(preview, 1);
    preview.Sources()->setCurrentIndex(1);
    ClickFrame(preview, 2);
    TPdfAnswer answer{dir.filePath(QStringLiteral("cancelled.pdf"))};
    TPrintProgressWatch progress;
    // The label of frame 2 is the point of cancelling, so frame 1 is already drawn: TitleA must be
    // in the PDF and TitleB must not.
    progress.CancelAt = QStringLiteral("Printing frame 2 of 2");
    preview.PrintClick();
    EXPECT_TRUE(form.MessageLines(0).contains(QStringLiteral("Printing cancelled after 1 of 2 frames")))
        << form.MessageLines(0).join(QLatin1Char('\n')).toStdString();
    const TPdfDocument pdf = ReadPdf(answer.file);
    ASSERT_EQ(pdf.Pages.size(), 1u) << pdf.Error.toStdString();
    EXPECT_EQ(pdf.Find(0, QStringLiteral("TitleA")).size(), 1u);
    EXPECT_TRUE(pdf.Find(0, QStringLiteral("TitleB")).empty());
}

TEST(PrintPreview, ACancelledPrinterDialogPrintsNothing)
{
    QTemporaryDir dir;
    TMainForm form;
    ChartWithCurve(QStringLiteral("Gain"), gtXY);
    TMultiPrintForm preview(form.Project());
    preview.FormActivate();
    const QString file = dir.filePath(QStringLiteral("none.pdf"));
    TModalHookScope answer([&](QDialog &d) {
        // The file is named even though the dialog is rejected, so that anything printed
        // regardless would turn up at the path checked below.
        qobject_cast<QPrintDialog *>(&d)->printer()->setOutputFileName(file);
        d.done(QDialog::Rejected);
    });
    preview.PrintClick();
    EXPECT_FALSE(QFile::exists(file));
}

TEST(PrintPreview, TheMainWindowCommandShowsIt)
{
    TMainForm form;
    ChartWithCurve(QStringLiteral("Gain"), gtXY);
    QAction *command = form.Action(QStringLiteral("File/Print Preview"));
    ASSERT_TRUE(command->isEnabled());
    QStringList shown;
    TModalHookScope answer([&](QDialog &d) {
        // The texts are copied out while the dialog is open; the test compares them only after the
        // command has returned.
        shown << d.windowTitle() << qobject_cast<QComboBox *>(d.findChild<QComboBox *>(QStringLiteral("Sources")))->currentText();
        d.done(QDialog::Accepted);
    });
    command->trigger();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Print Preview"), QStringLiteral("Gain")}));
}

namespace {

// TEST_F names its suite after the fixture class, so this empty type gives the test its own suite
// while form and schematic come from the base.
struct TPreviewOfPages : TSchematicLayoutPage {};

} // namespace

// File > Print Preview opens with "Sources" on the page in front: a
// schematic's layout, a chart that is not the first, the schematic. Before,
// it always opened on the first chart.
TEST_F(TPreviewOfPages, SourcesOpenOnThePageInFront)
{
    // Added first and never brought to the front by a case below, so a dialog that falls back to
    // the first chart fails all three cases.
    TChartFrame *gain = ChartWithCurve(QStringLiteral("Gain"), gtXY);
    TChartFrame *match = ChartWithCurve(QStringLiteral("Match"), gtSmith);
    TLayoutFrame *layout = LayoutOf(QStringLiteral("Pi"), sheets::DrawPi);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(gain, nullptr);
    QAction *command = form.Action(QStringLiteral("File/Print Preview"));
    const struct {
        const char *front;
        QWidget *page;
    } cases[] = {{"the layout", layout}, {"the second chart", match}, {"the schematic", schematic}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.front);
        // The table holds plain QWidget pointers, so the cast is valid only while every entry is a
        // TPageFrame.
        static_cast<TPageFrame *>(c.page)->SetActive();
        ASSERT_EQ(TPageFrame::ActiveFrame.data(), c.page);
        // Declared anew in each round, so a hook that never runs leaves null rather than the
        // previous case's page.
        QObject *source = nullptr;
        QString caption;
        TModalHookScope answer([&](QDialog &d) {
            // The dialog is shown and waited for first, so that whatever it does on being shown
            // has happened before Sources is read.
            d.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            auto *sources = d.findChild<QComboBox *>(QStringLiteral("Sources"));
            ASSERT_NE(sources, nullptr);
            // The entry's data is the page object itself, so the check below compares identity and
            // not captions.
            source = sources->currentData().value<QObject *>();
            caption = sources->currentText();
            d.done(QDialog::Accepted);
        });
        command->trigger();
        EXPECT_EQ(source, c.page) << "opened on " << caption.toStdString();
    }
}
