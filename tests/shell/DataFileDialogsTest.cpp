/*
 * Drives the data file dialogs (SnP, MDIF, IBIS, load pull and the MDIF builder) through their own
 * widgets and checks what they show and which chart pages they draw. Except in the builder's test,
 * a TMainForm is made first, because the plots open pages in it, and Active() then reads the page
 * drawn last. A TModalHookScope must be in place before a dialog is executed: its function runs in
 * place of a user and presses the buttons. TScriptedPrompt stands in for message boxes and file
 * questions, recording what was shown and handing out the names queued in it.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/IbisFile.h"
#include "data/LoadPullFile.h"
#include "data/MdifFile.h"
#include "data/SplFile.h"
#include "data/TouchstoneFile.h"
#include "datapages/IBISpropsForm.h"
#include "datapages/LoadPullForm.h"
#include "datapages/MdifBuildForm.h"
#include "datapages/MDIFpropsForm.h"
#include "datapages/SnPPropsForm.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "ui/Range.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }
QString LoadPull(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/data/loadpull/") + name; }

// Null when no page is active or the active one is not a chart page. It is asked again after each
// plot, as a plot on a new page makes that page the active one.
TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// Smith() decides which chart is read: when it is null the page is taken to be a grid chart. The
// names keep the chart's curve order, so first() belongs to curve 0.
QStringList CurveNames(const TChartFrame &page)
{
    QStringList names;
    for (int k = 0; k < page.Curvecount(); ++k)
        names << (page.Smith() ? page.Smith()->GetCurve(k)->Legend : page.XY()->Getcurve(k)->Legend);
    return names;
}

} // namespace

// The file is built in memory, so its values and port order are known exactly. The port table, the
// summary fields and the plotted curve names must all follow the mixed-mode order.
TEST(DataFileDialogs, SnPListsPortsAndPlotsOntoASmithPage)
{
    TMainForm form;
    TtouchstoneFile d;
    d.Name = "diff";
    // Ports 1 and 2 form a differential pair with a common mode, while 3 and 4 stay single-ended.
    // That is why row 0 of the port table reads "D1,2", row 2 reads "S3" and the first curve is
    // "Sdd11" instead of "S11".
    QStringList t{"[Version] 2.0",        "# GHz S RI R 50", "[Number of Ports] 4", "[Number of Frequencies] 2",
                  "[Mixed-Mode Order] D1,2 C1,2 S3 S4", "[Network Data]"};
    // Each frequency is followed by four rows of four real and imaginary pairs, 4 x 4 = 16 complex
    // values, which is what four ports need.
    for (const char *f : {"1", "2"}) {
        t << f;
        for (int i = 0; i < 4; ++i)
            t << " 0.1 0 0.2 0 0.3 0 0.4 0";
    }
    t << "[End]";
    d.SetText(t);
    d.Translate(false);

    TSnPPropsForm dialog(&form);
    // Counts the runs of the hook. If the dialog never opened, the checks inside the hook would be
    // skipped silently, and only this count would tell.
    int shown = 0;
    TModalHookScope hook([&](QDialog &) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), "SnP File Properties - diff");
        EXPECT_EQ(dialog.NoPorts->text(), "4");
        EXPECT_EQ(dialog.NoPoints->text(), "2");
        EXPECT_EQ(dialog.MinFreq->text(), "1GHz");
        EXPECT_TRUE(dialog.MaxFreq->isReadOnly());
        // An ASSERT here leaves only the lambda, not the test. It guards the item() calls below,
        // which would give null for missing rows.
        ASSERT_EQ(dialog.PortProps->rowCount(), 4);
        EXPECT_EQ(dialog.PortProps->item(0, 2)->text(), "D1,2");
        EXPECT_EQ(dialog.PortProps->item(2, 2)->text(), "S3");
        // Plot comes before OK, since OK ends the dialog. Plotting alone leaves it open.
        dialog.PlotButton->click();
        dialog.OKButton->click();
    });
    EXPECT_EQ(dialog.execute(d), QDialog::Accepted);
    EXPECT_EQ(shown, 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->Caption, "diff");
    EXPECT_EQ(Active()->GraphType(), gtSmith);
    // One curve for each S-parameter: 4 x 4 = 16.
    EXPECT_EQ(Active()->Curvecount(), 16);
    EXPECT_EQ(CurveNames(*Active()).first(), "Sdd11");
}

TEST(DataFileDialogs, MdifShowsEachBlockAndPlotsOneOrAll)
{
    TMainForm form;
    TmdifFile d;
    d.ImportFile(Example("amp.mdf"));
    ASSERT_GE(d.BlockCount(), 2);
    TMDIFpropsForm dialog(&form);
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(dialog.windowTitle(), "MDIF File Properties amp");
        EXPECT_EQ(dialog.BlockCount->text(), QString::number(d.BlockCount()));
        EXPECT_EQ(dialog.NoPorts->text(), "2");
        EXPECT_EQ(dialog.BlockNo->maximum(), d.BlockCount());
        EXPECT_EQ(dialog.BlockLabel->text(), d.Blocks[0].name);
        // The second block holds the first one's noise: no points, no name.
        ASSERT_TRUE(d.Blocks[1].IsNoise);
        // BlockNo counts from 1 and Blocks from 0, so 2 shows Blocks[1] and 3 shows Blocks[2].
        // Changing the value is enough to refill the labels.
        dialog.BlockNo->setValue(2);
        EXPECT_EQ(dialog.BlockLabel->text(), "");
        EXPECT_EQ(dialog.NoPoints->text(), "0");
        EXPECT_EQ(dialog.MinFreq->text(), "");
        dialog.BlockNo->setValue(3);
        EXPECT_EQ(dialog.BlockLabel->text(), d.Blocks[2].name);
        EXPECT_EQ(dialog.NoPoints->text(), QString::number(d.Blocks[2].Frequencies.size()));
        dialog.PlotButton->click();
        // Plot draws only the block on show. The caption joins file, variable and block names, and
        // the variable's name is trimmed first; two ports give 2 x 2 = 4 curves.
        EXPECT_EQ(Active()->Caption, "amp." + d.VarName.trimmed() + d.Blocks[2].name);
        EXPECT_EQ(Active()->Curvecount(), 4);
        dialog.PlotAllButton->click();
    });
    dialog.execute(d);
    ASSERT_NE(Active(), nullptr);
    // Plot All names its page after the file alone. The blocks share the curves, so a curve has
    // several segments instead of there being a set of curves for each block.
    EXPECT_EQ(Active()->Caption, "amp");
    EXPECT_EQ(Active()->GraphType(), gtSmith);
    EXPECT_EQ(CurveNames(*Active()).first(), "S[1,1]");
    EXPECT_GE(Active()->Smith()->GetCurve(0)->SegmentCount(), 2);
    // One page from Plot and one from Plot All: neither reuses the other's.
    EXPECT_EQ(form.Pages()->count(), 2);
}

TEST(DataFileDialogs, IbisShowsModelsAndPlotsIVAndVT)
{
    TMainForm form;
    TIbisFile d;
    d.ImportFile(LoadPull("buf.ibs"));
    ASSERT_GE(d.Models.size(), 2u);
    TIBISpropsForm dialog(&form);
    TModalHookScope hook([&](QDialog &) {
        EXPECT_EQ(dialog.windowTitle(), "IBIS file properties - buf");
        EXPECT_EQ(dialog.Manufacturer->text(), d.Man);
        EXPECT_EQ(dialog.RLCgrid->verticalHeaderItem(2)->text(), "C");
        EXPECT_FALSE(dialog.RLCgrid->item(2, 0)->text().isEmpty());
        ASSERT_EQ(dialog.ModelsBox->count(), static_cast<int>(d.Models.size()));
        EXPECT_EQ(dialog.IOtype->text(), d.Models[0].ModelType);
        // Switches to the second model and back, so the fields are seen to follow the choice and
        // the plots below are those of Models[0].
        dialog.ModelsBox->setCurrentIndex(1);
        EXPECT_EQ(dialog.IOtype->text(), d.Models[1].ModelType);
        dialog.ModelsBox->setCurrentIndex(0);
        dialog.PlotIVButton->click();
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->Caption, "buf." + d.Models[0].Name + ".I-V");
        EXPECT_EQ(Active()->GraphType(), gtXY);
        const QStringList iv = CurveNames(*Active());
        EXPECT_TRUE(iv.contains("Pulldown_typ"));
        EXPECT_TRUE(iv.contains("GNDclamp_typ"));
        EXPECT_EQ(Active()->XY()->LeftUnits, "A");
        EXPECT_GT(Active()->XY()->Getcurve(0)->Points.count(), 0);
        dialog.PlotVTButton->click();
        EXPECT_EQ(Active()->Caption, "buf." + d.Models[0].Name + ".V-T");
        EXPECT_EQ(Active()->XY()->XTitle, "Time");
        EXPECT_TRUE(CurveNames(*Active()).first().startsWith("Rising_"));
    });
    dialog.execute(d);
    // The I-V and the V-T plot each opened a page of their own.
    EXPECT_EQ(form.Pages()->count(), 2);
}

TEST(DataFileDialogs, MdifBuilderJoinsTheListedFiles)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("bias1.s2p"), b = dir.filePath("bias2.s2p");
    // Both files have the same contents, so the order of the list can be told only by the paths
    // and by the values given to the rows.
    QFile::copy(Example("amp.s2p"), a);
    QFile::copy(Example("amp.s2p"), b);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TMdifBuildForm builder;
    EXPECT_EQ(builder.windowTitle(), "Mdif Builder");
    // Nothing listed: nothing to export, nothing written.
    builder.ExportButton->click();
    EXPECT_EQ(prompt.shown, QStringList{"Nothing to export!"});

    // Replaces the question for files, so that Add Files takes these two without opening a file
    // dialog.
    builder.AskFiles = [&] { return QStringList{a, b}; };
    builder.AddFilesButton->click();
    ASSERT_EQ(builder.Filelist->rowCount(), 2);
    // Column 0 is the file's name and cannot be edited. Column 1 is the value that later names the
    // file's block in the joined file.
    EXPECT_EQ(builder.Filelist->item(1, 0)->text(), "bias2.s2p");
    EXPECT_EQ(builder.Filelist->item(1, 1)->text(), "1");
    EXPECT_FALSE(builder.Filelist->item(0, 0)->flags() & Qt::ItemIsEditable);
    // Selecting a row shows its file.
    builder.SelectRow(1);
    EXPECT_TRUE(builder.Memo1->toPlainText().contains("#"));
    // "Move Down" on the last row does nothing, "Move Up" exchanges.
    builder.DownButton->click();
    EXPECT_EQ(builder.Builder.files[1].Fn0, b);
    builder.UpButton->click();
    EXPECT_EQ(builder.Builder.files[0].Fn0, b);
    // The selection moves along with the file. The next "Move Up" therefore acts on the top row,
    // where it must change nothing.
    EXPECT_EQ(builder.SelectedRow(), 0);
    builder.UpButton->click();
    EXPECT_EQ(builder.Builder.files[0].Fn0, b);
    // The values as the user types them.
    builder.Filelist->item(0, 1)->setText("2.0");
    builder.Filelist->item(1, 1)->setText("1.0");
    builder.ExportButton->click();
    EXPECT_EQ(prompt.shown.last(), "VAR name must be specified");
    builder.Varname->setText("Vds");
    const QString out = dir.filePath("joined.mdf");
    // Queued before the click, because Export asks for the file's name while the click is being
    // handled.
    prompt.fileNames.push_back(out);
    builder.ExportButton->click();
    TmdifFile m;
    m.ImportFile(out);
    // Each file gives its S block and its noise block, in list order.
    ASSERT_EQ(m.BlockCount(), 4);
    // The block's name is the text as typed: "2.0" keeps its decimal. The file moved to the top
    // comes first although its value is the larger, so the blocks are not sorted.
    EXPECT_EQ(m.Blocks[0].name, "2.0");
    EXPECT_TRUE(m.Blocks[1].IsNoise);
    EXPECT_EQ(m.Blocks[2].name, "1.0");

    // Delete, then Escape clears the list.
    builder.SelectRow(0);
    builder.DeleteButton->click();
    EXPECT_EQ(builder.Builder.Count(), 1);
    // Row 0 was b after the move above, so a is the one that remains.
    EXPECT_EQ(builder.Builder.files[0].Fn0, a);
    QTest::keyClick(&builder, Qt::Key_Escape);
    EXPECT_EQ(builder.Builder.Count(), 0);
    // An empty list still shows one row in the table. Builder.Count() is the number of files;
    // rowCount() is not when the list is empty.
    EXPECT_EQ(builder.Filelist->rowCount(), 1);
    EXPECT_TRUE(builder.Memo1->toPlainText().isEmpty());
}

TEST(DataFileDialogs, LoadPullPlotsContoursAndPoints)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Tloadpullfile d;
    d.ImportFile(LoadPull("amp.lpd"));
    TLoadPullForm dialog(&form);
    // Setup fills the widgets without opening the dialog, so the defaults can be checked here
    // without a hook.
    dialog.Setup(d);
    EXPECT_EQ(dialog.windowTitle(), "Load Pull - amp");
    // isVisibleTo() tells whether the box would show if the dialog did. isVisible() would be false
    // for every widget here, as the dialog is not open yet.
    EXPECT_FALSE(dialog.SwpCombo->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.VarBox->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.Measure->count(), 3);
    EXPECT_EQ(dialog.GammaSet->currentText(), "Gamma1");
    EXPECT_EQ(dialog.Z0->Value(), 50);
    // The range of Pout: 29 .. 31 dBm in tenths of the span.
    EXPECT_EQ(dialog.Range1->Start(), 29);
    EXPECT_EQ(dialog.Range1->Stop(), 31);
    // (31 - 29) / 10 = 0.2.
    EXPECT_DOUBLE_EQ(dialog.Range1->Step(), 0.2);
    EXPECT_EQ(dialog.Range1->Units(), "dBm");
    dialog.Measure->setCurrentIndex(1);
    EXPECT_EQ(dialog.Range1->Start(), 11.5);
    EXPECT_EQ(dialog.Range1->Units(), "dB");
    dialog.Measure->setCurrentIndex(0);

    // Contours on a new Smith page.
    dialog.Range1->SetStep(0.5);
    // This hook serves every Execute below. Each call presses OK at once, so the choices have to
    // be made on the widgets beforehand.
    TModalHookScope hook([&](QDialog &) { dialog.OKbutton->click(); });
    EXPECT_EQ(dialog.Execute(d), QDialog::Accepted);
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption, "Load Pull-amp");
    EXPECT_TRUE(page->IsLoadPull);
    ASSERT_EQ(page->Curvecount(), 1);
    // All contour levels share one curve as its segments, which is why the count of curves stays 1
    // and the segments carry names.
    TVectCurve *c = page->Smith()->GetCurve(0);
    EXPECT_EQ(c->Legend, "Pout");
    ASSERT_GT(c->SegmentCount(), 0);
    EXPECT_TRUE(page->Smith()->ShowSegNames);

    // The measured points on a new grid chart: reflection coefficients.
    dialog.ChartType->button(TLoadPullForm::ctNewGrid)->click();
    dialog.PlotType->button(lpGammaPoints)->click();
    EXPECT_EQ(dialog.Execute(d), QDialog::Accepted);
    page = Active();
    ASSERT_EQ(page->GraphType(), gtXY);
    Tcurve *points = page->XY()->Getcurve(0);
    EXPECT_EQ(points->Legend, "Gamma1");
    EXPECT_EQ(points->Style, 1);
    // One point for each load in the file; the asserted count guards the get() calls below.
    ASSERT_EQ(points->Points.count(), 4);
    EXPECT_NEAR(points->Points.get(0).x, 0, 1e-12); // z = 1: the centre
    EXPECT_NEAR(points->Points.get(0).y, 0, 1e-12);
    // z = 2 - 0.4j: (z - 1) / (z + 1) = (3.16 - 0.8j) / 9.16.
    EXPECT_NEAR(points->Points.get(2).x, 3.16 / 9.16, 1e-12);
    EXPECT_NEAR(points->Points.get(2).y, -0.8 / 9.16, 1e-12);

    // The active page takes a further plot when it is a load-pull page.
    dialog.ChartType->button(TLoadPullForm::ctActive)->click();
    EXPECT_EQ(dialog.Execute(d), QDialog::Accepted);
    // The curve was added to the same page, so the pointer taken before the plot still serves.
    EXPECT_EQ(page->Curvecount(), 2);

    // Errors keep the dialog open and draw nothing.
    AddChart("plain", gtSmith);
    // Counted after the plain page was added, so the comparison at the end shows that neither
    // refused plot opened a page.
    const int pages = form.Pages()->count();
    // The chart type is still ctActive from the step before, but the active page is now the plain
    // one, which no load-pull plot made.
    EXPECT_EQ(dialog.Execute(d), QDialog::Rejected);
    EXPECT_EQ(prompt.shown.last(), "Invalid Active Chart type");
    dialog.PlotType->button(lpContours)->click();
    dialog.ChartType->button(TLoadPullForm::ctNewSmith)->click();
    // With contours on a new Smith page chosen again, the step of 0 is the only thing left to
    // refuse.
    dialog.Range1->SetStep(0);
    EXPECT_EQ(dialog.Execute(d), QDialog::Rejected);
    EXPECT_EQ(prompt.shown.last(), "Data sweep range is zero");
    EXPECT_EQ(form.Pages()->count(), pages);
}

// Contours of thousands of loads are fitted off the window's thread: a
// progress dialog with Cancel shows while the window goes on answering; Cancel
// stops the fit, draws nothing, says nothing and keeps the dialog open.
TEST(DataFileDialogs, LoadPullOfManyPointsShowsProgressAndCancels)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QTemporaryDir dir;
    const int n = 3000;
    QByteArray text = "! many loads\nPositions: " + QByteArray::number(n) + "\n! gamma_r gamma_i Pout_dBm Eff\n";
    for (int k = 0; k < n; ++k) {
        // The square root spreads the loads evenly over the area of a disc instead of crowding
        // them at the centre. The radius runs from about 0.012 for k = 0 to just under 0.9, so
        // every load lies inside the unit circle and no two share a radius.
        const double r = 0.9 * std::sqrt((k + 0.5) / n), a = 2.399963 * k;
        const double x = r * std::cos(a), y = r * std::sin(a);
        // Pout falls smoothly from about 30 at the centre to 30 - 5 x 0.81 = 25.95 at the rim, so
        // there are levels to draw contours for. Eff slopes with x, between about 41 and 59.
        text += QByteArray::number(k + 1) + ": " + QByteArray::number(x, 'g', 12) + " " +
                QByteArray::number(y, 'g', 12) + " " + QByteArray::number(30 - 5 * (x * x + y * y), 'g', 12) + " " +
                QByteArray::number(50 + 10 * x, 'g', 12) + "\n";
    }
    const QString fn = dir.filePath("many.lp");
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the text to disk; ImportFile opens the file by name and must find all of it.
    f.close();
    Tloadpullfile d;
    d.ImportFile(fn);
    ASSERT_EQ(d.rowcount, n);
    TLoadPullForm dialog(&form);
    dialog.Setup(d);

    // While the fit runs the window's timers fire and the progress dialog
    // is up, naming the points, with its Cancel button.
    int ticks = 0;
    QString label;
    bool cancel = false;
    // The timer fires only while this thread's event loop runs. A fit done on this thread would
    // block it and leave ticks at 0.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The progress dialog is searched for below the load-pull dialog at each tick, because it
        // exists only during a fit. Hidden ones are passed over.
        for (QProgressDialog *p : dialog.findChildren<QProgressDialog *>())
            if (p->isVisible()) {
                ++ticks;
                label = p->labelText();
                // cancel is captured by reference, so the one timer serves both runs: it only
                // watches the first and presses Cancel in the second.
                if (cancel && p->findChild<QPushButton *>())
                    p->findChild<QPushButton *>()->click();
            }
    });
    watch.start();
    const int pages = form.Pages()->count();
    TModalHookScope hook([&](QDialog &) { dialog.OKbutton->click(); });
    EXPECT_EQ(dialog.Execute(d), QDialog::Accepted);
    EXPECT_GT(ticks, 0) << "the window answered while the surface was fitted";
    EXPECT_EQ(label, "Fitting a surface through 3000 points...");
    EXPECT_EQ(form.Pages()->count(), pages + 1);
    ASSERT_NE(Active(), nullptr);
    ASSERT_EQ(Active()->Curvecount(), 1);
    EXPECT_GT(Active()->Smith()->GetCurve(0)->SegmentCount(), 0);

    cancel = true;
    // Starting again from 0 shows that the progress dialog was up in the second run too, so the
    // rejection can be put down to its Cancel button.
    ticks = 0;
    const int shown = int(prompt.shown.size());
    EXPECT_EQ(dialog.Execute(d), QDialog::Rejected) << "Cancel keeps the dialog open";
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(form.Pages()->count(), pages + 1) << "a cancelled fit draws nothing";
    EXPECT_EQ(int(prompt.shown.size()), shown) << "and says nothing";
}

TEST(DataFileDialogs, LoadPullOfASweptFileFollowsFrequencyAndVariable)
{
    TMainForm form;
    Tsplfile d;
    d.ImportFile(LoadPull("amp.spl"));
    TLoadPullForm dialog(&form);
    dialog.Setup(d);
    // Both boxes were hidden for the single-frequency file; here there are two frequencies and a
    // swept input power to choose from.
    EXPECT_TRUE(dialog.SwpCombo->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.SwpCombo->count(), 2);
    EXPECT_TRUE(dialog.VarBox->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.VarCombo->currentText(), "PIN");
    EXPECT_EQ(dialog.VarPoint->maximum(), 2);
    // The point counts from 1 and starts at the last one, so the first range shown belongs to the
    // second input power.
    EXPECT_EQ(dialog.VarPoint->value(), 2);
    EXPECT_EQ(dialog.GammaSet->currentText(), "Gl1");
    // Pout at the second input power of 1.8 GHz: 22 and 20, the second load
    // position's row being flagged as not measured.
    EXPECT_EQ(dialog.Range1->Start(), 20);
    EXPECT_EQ(dialog.Range1->Stop(), 22);
    // Choosing another input power recalculates the range without Setup being called again.
    dialog.VarPoint->setValue(1);
    EXPECT_EQ(dialog.Range1->Start(), 18);
    // The second frequency lists its own sets and keeps the one chosen.
    dialog.SwpCombo->setCurrentIndex(1);
    EXPECT_EQ(dialog.GammaSet->count(), 2);
    EXPECT_EQ(dialog.GammaSet->currentText(), "Gl1");
}

// The swept file's dialog opens big enough for its Start, Stop and Step (the
// range box was squeezed shut), and its plots leave out the point the file
// flags as not measured: no load at Gamma = -1, no 0 dBm in the range.
TEST(DataFileDialogs, LoadPullOfASweptFileShowsItsRangeAndOnlyMeasuredPoints)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Tsplfile d;
    d.ImportFile(LoadPull("amp.spl"));
    TLoadPullForm dialog(&form);
    int shown = 0;
    TModalHookScope hook([&](QDialog &) {
        ++shown;
        // Lets the pending layout and show events run first; sizes and positions read before that
        // could be out of date.
        QApplication::processEvents();
        // The casts give the list one element type, as the loop needs only what QWidget offers.
        for (QWidget *edit : {static_cast<QWidget *>(dialog.Range1->StartEdit()),
                              static_cast<QWidget *>(dialog.Range1->StopEdit()),
                              static_cast<QWidget *>(dialog.Range1->StepEdit())}) {
            EXPECT_TRUE(edit->isVisible());
            EXPECT_GE(edit->height(), edit->sizeHint().height());
            // The edit is measured against the dialog and, below, against its own box. A widget
            // clipped by its parent still counts as visible, so isVisible() alone would not notice
            // a squeezed box.
            const QRect inDialog(edit->mapTo(&dialog, QPoint(0, 0)), edit->size());
            EXPECT_TRUE(dialog.rect().contains(inDialog)) << inDialog.y() << " of " << dialog.height();
            const QRect inBox(edit->mapTo(dialog.Range1, QPoint(0, 0)), edit->size());
            EXPECT_TRUE(dialog.Range1->rect().contains(inBox)) << "inside its box";
        }
        EXPECT_EQ(dialog.Range1->Start(), 20);
        dialog.ChartType->button(TLoadPullForm::ctNewGrid)->click();
        dialog.PlotType->button(lpGammaPoints)->click();
        dialog.OKbutton->click();
    });
    EXPECT_EQ(dialog.Execute(d), QDialog::Accepted);
    EXPECT_EQ(shown, 1);
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    const Tcurve &points = *page->XY()->Getcurve(0);
    ASSERT_EQ(points.Points.count(), 2) << "two of the three loads were measured at this power";
    // The threshold of -0.5 lies well apart from -1, so a flagged row drawn by mistake would fail
    // here.
    for (int k = 0; k < 2; ++k)
        EXPECT_GT(points.Points.get(k).x, -0.5) << "no load drawn at Gamma = -1";
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("\n").toStdString();
}

TEST(DataFileDialogs, LoadPullSweptPlotsOnGridCharts)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    Tsplfile d;
    d.ImportFile(LoadPull("amp.spl"));
    TLoadPullForm dialog(&form);
    dialog.Setup(d);
    TModalHookScope hook([&](QDialog &) { dialog.OKbutton->click(); });

    // "Meas1 V Meas2" leaves the Smith chart for a grid chart.
    dialog.Measure2->setCurrentIndex(2);
    dialog.PlotType->button(lpMeasVsMeas)->click();
    EXPECT_EQ(dialog.ChartType->checkedId(), TLoadPullForm::ctNewGrid);
    ASSERT_EQ(dialog.Execute(d), QDialog::Accepted);
    TChartFrame *page = Active();
    // The first measure runs along X and the second up the left axis, which takes the second one's
    // units.
    EXPECT_EQ(page->Caption, "Pout_v_Idd");
    EXPECT_EQ(page->XY()->XTitle, "Pout");
    EXPECT_EQ(page->XY()->LeftUnits, "mA");
    EXPECT_EQ(page->XY()->Getcurve(0)->SegmentCount(), 3);

    // "Constant VSWR": 361 points against the phase, over the load
    // positions of the first input power (the second repeats a position).
    dialog.PlotType->button(lpConstantVswr)->click();
    dialog.VarPoint->setValue(1);
    EXPECT_TRUE(dialog.VSWR->isEnabled());
    // The range sets contour levels, which a plot against phase does not have.
    EXPECT_FALSE(dialog.Range1->isVisibleTo(&dialog));
    ASSERT_EQ(dialog.Execute(d), QDialog::Accepted) << prompt.shown.join("\n").toStdString();
    page = Active();
    EXPECT_EQ(page->Caption, "Const VSWR");
    EXPECT_EQ(page->XY()->XUnits, "Degs");
    EXPECT_EQ(page->XY()->Getcurve(0)->Legend, "Pout_1.8 GHz");
    // A full circle in steps of one degree with both ends included: 360 + 1 = 361.
    EXPECT_EQ(page->XY()->Getcurve(0)->Points.count(), 361);

    // "Contour @ Meas2": the target's range, and contours named after it.
    dialog.Measure2->setCurrentIndex(1);
    dialog.PlotType->button(lpContourAtMeas2)->click();
    EXPECT_TRUE(dialog.Meas2Range->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.MinUnitLbl->text(), "");
    EXPECT_EQ(dialog.TargetVal->MaxValue, 15);
    dialog.TargetVal->SetValue(14.5);
    // The plots before this one used a grid chart, so the Smith chart has to be chosen again.
    dialog.ChartType->button(TLoadPullForm::ctNewSmith)->click();
    ASSERT_EQ(dialog.Execute(d), QDialog::Accepted) << prompt.shown.join("\n").toStdString();
    page = Active();
    EXPECT_EQ(page->Smith()->GetCurve(0)->Legend, "Pout@14.5");
}
