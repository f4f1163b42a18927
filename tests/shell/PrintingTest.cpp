// Printing from the main window: the active page or every visible page, one
// sheet each, inside the page-setup margins; the print dialog answered by the
// test with a PDF file.
#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/TestPage.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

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

// Answers the print dialog with a PDF file and the given margins, counting the dialogs.
struct TPdfPrintDialog {
    QString file;
    QMarginsF marginsMm;
    int shown = 0;
    TModalHookScope scope{[this](QDialog &d) {
        auto *dialog = qobject_cast<QPrintDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        ++shown;
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(file);
        dialog->printer()->setPageMargins(marginsMm, QPageLayout::Millimeter);
        d.done(QDialog::Accepted); // the printer as set, not as the dialog's fields say
    }};
};

} // namespace

TEST(Printing, PrintAllPrintsEveryVisiblePageAndNothingWithoutOne)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope promptScope(&prompt);
    TPdfPrintDialog dialog{dir.filePath(QStringLiteral("all.pdf")), QMarginsF(10, 10, 10, 10)};

    form.Action(QStringLiteral("File/Print All"))->trigger();
    EXPECT_EQ(prompt.shown, QStringList{QStringLiteral("Nothing to print")});
    EXPECT_EQ(dialog.shown, 0);

    AddChart(QStringLiteral("One"), gtXY);
    AddChart(QStringLiteral("Two"), gtSmith);
    form.PageMakers[ptscript] = [](QWidget *sheet, const QString &) { return new TTestPage(ptscript, sheet); };
    form.CreatePage(QStringLiteral("Script"), ptscript); // its tab is hidden
    form.Action(QStringLiteral("File/Print All"))->trigger();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(PdfPages(dialog.file), 2);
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
    page->SetActive();
    form.Action(QStringLiteral("File/Print"))->trigger();
    ASSERT_EQ(PdfPages(dialog.file), 1);
    // The pass left the printed page's layout: one inch in from every edge.
    QPrinter reference(QPrinter::HighResolution);
    const int inch = reference.resolution();
    const TXYscaleEngine &s = page->XY()->Scales();
    EXPECT_GT(s.GraphLeftPos, inch);
    EXPECT_GT(s.GraphTopPos, inch);
    EXPECT_GT(s.GraphRightPos, 4 * inch);
    EXPECT_LT(s.GraphRightPos, reference.pageLayout().fullRectPixels(inch).width() - inch);
}
