// "Print Preview": sources from the project, frames assigned by clicking
// into the sheet's picture, the sheet painted and printed (to PDF) with one,
// two or four pages on it.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/ProjectTree.h"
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

int PdfPages(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = f.readAll();
    return int(text.count("/Type /Page\n") + text.count("/Type /Page\r") + text.count("/Type /Page "));
}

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
    int white = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            white += image.pixelColor(x, y) == QColor(Qt::white);
    return double(white) / (r.width() * r.height());
}

// The centre of a frame of the picture.
void ClickFrame(TMultiPrintForm &preview, int frame, Qt::MouseButton button = Qt::LeftButton)
{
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
    preview.FormActivate();
    ASSERT_EQ(preview.Sources()->count(), 2);
    EXPECT_EQ(preview.Sources()->itemText(0), QStringLiteral("Gain"));
    EXPECT_EQ(preview.Sources()->currentIndex(), 0);
    EXPECT_EQ(preview.LayoutCount(), 1);
    EXPECT_TRUE(preview.Portrait());

    preview.SetLayoutCount(4);
    ClickFrame(preview, 1);
    EXPECT_EQ(preview.SelectedFrame(), 1);
    preview.Sources()->setCurrentIndex(1);
    ClickFrame(preview, 4);
    ClickFrame(preview, 3);
    EXPECT_EQ(preview.FrameSource(1), form.Project().FindChart(QStringLiteral("Gain")));
    EXPECT_EQ(preview.FrameSource(4), form.Project().FindChart(QStringLiteral("Match")));
    EXPECT_EQ(preview.FrameSource(2), nullptr);
    // A press on the margin assigns nothing.
    QTest::mouseClick(preview.Picture(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(preview.SelectedFrame(), 0);

    // The right button only places the menu; "Clear Frame" acts where it was.
    ClickFrame(preview, 3, Qt::RightButton);
    EXPECT_NE(preview.FrameSource(3), nullptr);
    preview.ClearFrameClick();
    EXPECT_EQ(preview.FrameSource(3), nullptr);

    // One plot per sheet keeps the other frames' assignments.
    preview.SetLayoutCount(1);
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
    sheet.fill(Qt::red);
    {
        QPainter p(&sheet);
        preview.PaintSheet(p, sheet.size(), false);
    }
    const TSheetLayout l = SheetLayout(sheet.size(), 4, 5, 5);
    EXPECT_LT(WhiteShare(sheet, l.FrameRect(2)), 0.99);
    for (int empty : {1, 3, 4})
        EXPECT_EQ(WhiteShare(sheet, l.FrameRect(empty)), 1.0) << "frame " << empty;
    EXPECT_EQ(WhiteShare(sheet, QRect(0, 0, 800, l.Margin)), 1.0);
}

TEST(PrintPreview, PrintsFourChartsOnOneSheetToPdf)
{
    QTemporaryDir dir;
    TMainForm form;
    for (const char *name : {"A", "B", "C", "D"})
        ChartWithCurve(QString::fromLatin1(name), name[0] % 2 ? gtXY : gtSmith);
    TMultiPrintForm preview(form.Project());
    preview.resize(900, 700);
    preview.FormActivate();
    preview.SetLayoutCount(4);
    preview.SetPortrait(false);
    for (int k = 0; k < 4; ++k) {
        preview.Sources()->setCurrentIndex(k);
        ClickFrame(preview, k + 1);
        EXPECT_NE(preview.FrameSource(k + 1), nullptr);
    }
    const QString file = dir.filePath(QStringLiteral("four.pdf"));
    int shown = 0;
    TModalHookScope answer([&](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(file);
        d.done(QDialog::Accepted);
    });
    preview.PrintClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(PdfPages(file), 1);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray text = pdf.readAll();
    // Four pictures, one per frame.
    EXPECT_GE(text.count("/Subtype /Image"), 4);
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
        shown << d.windowTitle() << qobject_cast<QComboBox *>(d.findChild<QComboBox *>(QStringLiteral("Sources")))->currentText();
        d.done(QDialog::Accepted);
    });
    command->trigger();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Print Preview"), QStringLiteral("Gain")}));
}
