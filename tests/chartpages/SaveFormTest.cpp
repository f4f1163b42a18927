/*
 * Drives the file import and export dialog as a person would, then checks what it proposes, stores
 * and writes. The options record given to the form fills its controls, and OK puts the choices
 * back into it, so the tests compare that record before and after. With SaveType 0 and a Smith
 * page as source, OK also writes a Touchstone file and updates the page; the other modes tried
 * here store options without writing a file. SaveType, the file name and the page have to be set
 * up before the dialog is shown, because it prepares its proposals from them.
 */
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "data/FilingOptions.h"
#include "chartpages/SaveForm.h"
#include "numeric/Errors.h"
#include "numeric/FreqUnits.h"
#include "numeric/Vorntypes.h"
#include "platform/IniFile.h"
#include "platform/UserPrompt.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Shows the dialog through the modal hook: fill acts as the person, then OK
// (or Cancel) is pressed. The modal result, or the failure Execute raises.
int Show(TSaveForm &form, QObject *source, const std::function<void(TSaveForm &)> &fill, bool ok = true)
{
    // The hook must be in place before Execute is called, since it stands in for the person at the
    // dialog. An empty fill presses the button with the controls as loaded. Being a local object,
    // the hook also goes out of scope when Execute throws.
    TModalHookScope hook([&](QDialog &d) {
        EXPECT_EQ(&d, &form);
        if (fill)
            fill(form);
        (ok ? form.OKButton : form.CancelButton)->click();
    });
    return form.Execute(source);
}

// Gives the message of an ETrellinError, or "no error" when nothing was thrown, so a missing
// failure shows up as a plain text mismatch. Exceptions of other types are not caught here.
std::string ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ETrellinError &e) {
        return e.what();
    }
    return "no error";
}

// A Smith page with `curves` curves named S[i,j] row by row for the smallest
// square that holds them, each with `points` samples from 1 to 3 GHz.
std::unique_ptr<TChartFrame> SmithPage(int curves, int points = 5)
{
    auto page = std::make_unique<TChartFrame>(nullptr, QStringLiteral("p"), gtSmith);
    // Rounding up finds the square that holds the curves: 10 curves give n = 4, and the last one,
    // k = 9, becomes S[3,2]. With no curves n is 0, but the loop that divides by it does not run.
    const int n = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(curves))));
    for (int k = 0; k < curves; ++k) {
        const int c = page->AddCurve(QStringLiteral("S[%1,%2]").arg(k / n + 1).arg(k % n + 1), QString());
        // Five points fall at 1, 1.5, 2, 2.5 and 3 GHz, and the max keeps a single point from
        // dividing by zero. The curve number k enters both parts of the value, so curves that were
        // swapped on the way through a file would not compare equal.
        for (int p = 0; p < points; ++p)
            page->AddPoint(c, 1 + 2.0 * p / std::max(1, points - 1), 0.1 * (k + 1) * std::cos(0.7 * p),
                           0.05 * (k + 2) * std::sin(0.9 * p + k));
    }
    page->SetXUnits(QStringLiteral("GHz"));
    return page;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so where the
// difference matters a test has to check existence separately.
QByteArray Contents(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every control moved off its initial value, as a person would.
void ChangeEverything(TSaveForm &f)
{
    // The parameter type goes first because choosing one can alter both the data format and Z0.
    // Clicked later, it could undo the values set in the next two lines.
    f.ParameterType->Button(2)->click();
    f.Impedance->SetValue(75);
    f.DataFormat->Button(2)->click();
    f.PortCount->setValue(3);
    f.digits->setValue(7);
    // Index 3 is MHZ in this list, and index 4 of the chart unit list below is THZ, as the
    // reopening test reads them.
    f.FreqUnits->setCurrentIndex(3);
    f.Points->setValue(11);
    // The blank line in the middle has to survive as an empty comment, while the line break at the
    // end must not add a fourth one.
    f.Memo1->setPlainText("first\n\nthird\n");
    f.CSVformat->Button(3)->click();
    f.ReadAsbox->Button(0)->click();
    f.CSVFileStyle->Button(2)->click();
    f.CSVFileUnits->setCurrentIndex(2);
    f.CSVChartUnits->setCurrentIndex(4);
    f.CSVz0->setText("75");
    f.CSVdelimtype->Button(1)->click();
    // A click toggles the box, so this leaves it unchecked because it starts out checked.
    f.CSVAlwaysAsk->click();
    f.ExDataWriteMeth->Button(2)->click();
    f.ExInterpPointCount->setValue(200);
    f.ExDataFormat->Button(2)->click();
    f.ExDigits->setValue(12);
}

// The record ChangeEverything leaves after OK.
TFilingOptions Changed()
{
    // Starting from a default record means that a field not set below is expected to keep its
    // initial value. A control added to ChangeEverything needs its matching line here, or the
    // comparisons with this record fail.
    TFilingOptions o;
    o.ParameterType = 2;
    o.DataFormat = 2;
    o.PortCount = 3;
    o.Digits = 7;
    o.FreqUnits = 3;
    o.Points = 11;
    o.Impedance = 75; // the reference the Z parameters are normalised to
    o.Comments = {"first", "", "third"};
    o.CSVformat = 3;
    o.ReadAs = 0;
    o.CSVFileStyle = 2;
    o.CSVFileUnits = 2;
    o.CSVChartUnits = 4;
    o.CSVz0 = 75;
    o.CSVdelimtype = 1;
    o.CSVAlwaysAsk = false;
    o.ExDataWriteMeth = 2;
    o.ExInterpPointCount = 200;
    o.ExDataFormat = 2;
    o.ExDigits = 12;
    return o;
}

// The help browser after a topic was asked for, or nullptr.
QTextBrowser *HelpBrowser()
{
    // The help window is found by the object name of its browser, at whatever depth the browser
    // sits inside a top-level window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = w->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")))
            return b;
    return nullptr;
}

// Whether the help window shows the page of the topic (an installed page, or
// the notice naming a missing one).
bool HelpShows(const QString &topic)
{
    // Just the file name of the page is compared, so the folder part of the topic does not count.
    // When there is no help browser the result is false.
    const QTextBrowser *b = HelpBrowser();
    const QString page = QFileInfo(HelpTopicPath(QStringLiteral("Trellin3.chm"), topic)).fileName();
    return b && (b->toPlainText().contains(page) || b->source().fileName() == page);
}

} // namespace

// The first dialog fills the record and is destroyed before the record is compared. The second is
// built from that record alone, so what its controls show must have come through the stored
// values.
TEST(SaveForm, OkStoresEveryControlAndReopeningShowsThem)
{
    TFilingOptions options;
    {
        TSaveForm form(options);
        EXPECT_EQ(form.windowTitle(), "File Import/Export options");
        EXPECT_EQ(Show(form, nullptr, ChangeEverything), QDialog::Accepted);
    }
    EXPECT_EQ(options, Changed());

    TSaveForm again(options);
    TFilingOptions seen;
    Show(again, nullptr, [&](TSaveForm &f) {
        EXPECT_EQ(f.ParameterType->ItemIndex(), 2);
        EXPECT_EQ(f.FreqUnits->currentText(), "MHZ");
        // The line break typed at the end is gone after the round trip; the empty middle line is
        // still there.
        EXPECT_EQ(f.Memo1->toPlainText(), "first\n\nthird");
        EXPECT_EQ(f.ReadAsbox->Button(0)->text(), "Grid Chart");
        EXPECT_TRUE(f.ReadAsbox->Button(0)->isChecked());
        EXPECT_EQ(f.CSVChartUnits->currentText(), "THZ");
        EXPECT_DOUBLE_EQ(f.CSVz0->Value(), 75);
        EXPECT_FALSE(f.CSVAlwaysAsk->isChecked());
        EXPECT_EQ(f.ExDataFormat->ItemIndex(), 2);
    });
    // OK without a change stores what was shown: every control was loaded.
    EXPECT_EQ(options, Changed());
}

TEST(SaveForm, CancelKeepsTheOptions)
{
    // Starting from a changed record rather than the defaults lets the test tell a kept record
    // from one that was reset.
    TFilingOptions options = Changed();
    TSaveForm form(options);
    // The page is picked before the dialog is shown, and showing it must not switch back to
    // another tab.
    form.SetPage(TSaveForm::pgCSV);
    form.SaveType = 1;
    EXPECT_EQ(Show(
                  form, nullptr,
                  [](TSaveForm &f) {
                      EXPECT_EQ(f.PageControl1->currentIndex(), TSaveForm::pgCSV);
                      EXPECT_EQ(f.PageControl1->tabText(TSaveForm::pgCSV), "CSV");
                      // These edits differ from the values in the record, so one that leaked
                      // through Cancel would break the comparison at the end.
                      f.ParameterType->Button(0)->click();
                      f.Impedance->setText("20");
                      f.ReadAsbox->Button(1)->click();
                      f.CSVAlwaysAsk->click();
                      f.ExDigits->setValue(3);
                      f.Memo1->clear();
                  },
                  false),
              QDialog::Rejected);
    TFilingOptions expected = Changed();
    expected.SaveType = 1; // the mode the dialog was last opened in
    EXPECT_EQ(options, expected);
}

TEST(SaveForm, SettingsFileKeepsTheChoicesAcrossARestart)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("Trellin.ini");

    // A fresh settings file imports into a Grid Chart in Hz although the
    // dialog's own initial choice is a Vector chart in GHz.
    TFilingOptions initial;
    TFilingOptions fresh;
    // The settings file does not exist yet, so Read supplies its own fallback values. They differ
    // from those of a default record in the two fields the rows below compare.
    fresh.Read(TIniFile(ini));
    struct Row {
        const char *name;
        TFilingOptions *options;
        int readAs;
        const char *chartUnits;
    };
    // The rows point at the records themselves, and the dialog is closed with OK, so what it
    // showed is stored back. The record in fresh is then used again below.
    for (const Row &row : {Row{"initial", &initial, 1, "GHZ"}, Row{"fresh settings", &fresh, 0, "HZ"}}) {
        SCOPED_TRACE(row.name);
        TSaveForm form(*row.options);
        Show(form, nullptr, [&](TSaveForm &f) {
            EXPECT_EQ(f.ReadAsbox->ItemIndex(), row.readAs);
            EXPECT_EQ(f.CSVChartUnits->currentText(), row.chartUnits);
            EXPECT_TRUE(f.CSVAlwaysAsk->isChecked());
            EXPECT_EQ(f.ExDataFormat->Button(f.ExDataFormat->ItemIndex())->text(), "Mag/Angle");
        });
    }

    {
        TSaveForm form(fresh);
        Show(form, nullptr, ChangeEverything);
        // The settings object ends with this block, before the same path is opened again through a
        // new one.
        TIniFile file(ini);
        fresh.Write(file);
    }
    // A new record stands for the restarted program: what it holds after Read can come from the
    // settings file or its initial values, not from the dialog above.
    TFilingOptions restarted;
    restarted.Read(TIniFile(ini));
    TSaveForm form(restarted);
    Show(form, nullptr, [](TSaveForm &f) {
        EXPECT_EQ(f.ExDataFormat->Button(f.ExDataFormat->ItemIndex())->text(), "DB/Angle");
    });
    // What the file keeps comes back; ports, points, comments and the
    // delimiter start from their initial values.
    TFilingOptions expected = Changed();
    expected.PortCount = 2;
    expected.Points = 0;
    expected.Comments.clear();
    expected.CSVdelimtype = 0;
    EXPECT_EQ(restarted, expected);
}

TEST(SaveForm, PortCountProposedFromTheCurves)
{
    struct Row {
        int curves;
        int noPorts;
        int maximum;
        int value;
    };
    // The maximum is the largest whole square that the curves fill: 8 curves still give 2 ports
    // and 10 give 3. NoPorts 0 leaves the proposal at that maximum. Otherwise NoPorts is proposed,
    // as with 9 curves and 2 ports, but capped by the maximum, as with 4 curves and 3 ports, which
    // gives 2.
    const Row rows[] = {{1, 0, 1, 1},  {4, 0, 2, 2},  {8, 0, 2, 2}, {9, 0, 3, 3},
                        {10, 0, 3, 3}, {16, 0, 4, 4}, {9, 2, 3, 2}, {4, 3, 2, 2}};
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.curves << " curves, NoPorts " << row.noPorts);
        auto page = SmithPage(row.curves, 2);
        page->NoPorts = row.noPorts;
        TFilingOptions options;
        TSaveForm form(options);
        form.SaveType = 0;
        Show(
            form, page.get(),
            [&](TSaveForm &f) {
                EXPECT_EQ(f.PortCount->maximum(), row.maximum);
                EXPECT_EQ(f.PortCount->value(), row.value);
            },
            false);
    }
}

TEST(SaveForm, ChartPagePreparesTheSParameterPage)
{
    struct Row {
        const char *name;
        QStringList curves;
        QList<int> points;
        bool loadedFromDisk;
        const char *xUnits;
        // The number of points expected in the dialog, which is counted on the S11 curve.
        int points11;
        int dataFormat;
        const char *freqUnits;
    };
    // The curves differ in length, so the count tells which one was used: 3 comes from S11
    // although S[1,1] stands first with 5, and a page with neither name gives 0. A page loaded
    // from disk is proposed format 0, while the others keep the record's 1. Units match without
    // regard to case, so khz selects KHZ.
    const Row rows[] = {
        {"S11 before S[1,1]", {"S[1,1]", "S11"}, {5, 3}, false, "MHz", 3, 1, "MHZ"},
        {"S[1,1] alone", {"S[1,1]", "S[2,1]"}, {5, 7}, true, "khz", 5, 0, "KHZ"},
        {"neither", {"Gamma"}, {4}, false, "furlongs", 0, 1, "THZ"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TChartFrame page(nullptr, QStringLiteral("p"), gtSmith);
        for (int k = 0; k < row.curves.size(); ++k) {
            const int c = page.AddCurve(row.curves[k], QString());
            for (int p = 0; p < row.points[k]; ++p)
                page.AddPoint(c, p + 1, 0.5, 0);
        }
        page.SetXUnits(row.xUnits);
        page.LoadedFromDisk = row.loadedFromDisk;
        page.Smith()->Comments = {"bias 5 V", "run 7"};
        TFilingOptions options;
        // Both values differ from what the second row expects, so the proposal seen there must
        // come from the page and not from the record.
        options.DataFormat = 1;
        options.FreqUnits = 1;
        TSaveForm form(options);
        form.SaveType = 0;
        Show(
            form, &page,
            [&](TSaveForm &f) {
                // Source is held as a QObject, so the page's address is converted to that type
                // before the two are compared.
                EXPECT_EQ(f.Source.data(), static_cast<QObject *>(&page));
                EXPECT_EQ(f.Points->value(), row.points11);
                EXPECT_EQ(f.DataFormat->ItemIndex(), row.dataFormat);
                EXPECT_EQ(f.FreqUnits->currentText(), row.freqUnits);
                EXPECT_EQ(f.Memo1->toPlainText(), "bias 5 V\nrun 7");
            },
            false);
    }
}

TEST(SaveForm, ChartPageThatCannotBeSavedShowsNothing)
{
    auto empty = SmithPage(0);
    TChartFrame xy(nullptr, QStringLiteral("xy"), gtXY);
    struct Row {
        const char *name;
        QObject *source;
        const char *error;
    };
    // A null source gets the same message as an XY page: it counts as a page that is not a Smith
    // chart. An empty Smith page passes that test and fails on its missing curves instead.
    const Row rows[] = {{"no curves", empty.get(), "No Data in chart"},
                        {"XY page", &xy, "Only Smith chart pages are saved as Touchstone files"},
                        {"no page", nullptr, "Only Smith chart pages are saved as Touchstone files"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TFilingOptions options;
        TSaveForm form(options);
        form.SaveType = 0;
        bool shown = false;
        // The failure has to come before the dialog appears. The fill function would set shown, so
        // the flag staying false proves the hook was not reached.
        EXPECT_EQ(ErrorOf([&] { Show(form, row.source, [&](TSaveForm &) { shown = true; }); }), row.error);
        EXPECT_FALSE(shown);
        EXPECT_EQ(options, TFilingOptions());
    }
    // Importing or editing the settings does not look at the chart.
    TFilingOptions options;
    TSaveForm form(options);
    form.SaveType = 1;
    EXPECT_EQ(Show(form, empty.get(), nullptr), QDialog::Accepted);
}

TEST(SaveForm, ParameterTypeSetsFormatAndReference)
{
    auto page = SmithPage(4);
    // Differs from the usual 50, so that the tests below can tell whether Z0 came from the chart.
    page->Smith()->Impedance = 75;
    TFilingOptions options;
    options.DataFormat = 1;
    TSaveForm form(options);
    form.SaveType = 0;
    // Each step acts on what the one before left. Z0 is what every type is
    // written at (the file's "R"): Y, Z and H keep the one shown and take
    // what is typed; S starts from the chart's own.
    struct Step {
        const char *name;
        int format;        // chosen before the parameter type, -1 none
        int type;          // chosen, -1 none
        const char *typed; // typed into Z0 afterwards, or nullptr
        int expectFormat;
        double expectZ0;
    };
    // Format 1 is DB, and choosing Y or H turns it into 0, while RI, format 2, stays under Z. DB
    // can still be picked once Z is chosen. Z0 is 50 in the first step although the chart has 75,
    // which comes in when S is clicked. The 60 typed under S is then carried through Z and H until
    // 250 replaces it.
    const Step steps[] = {
        {"Y while DB", 1, 1, nullptr, 0, 50},  {"typing under Y", -1, -1, "1", 0, 1},
        {"S", 1, 0, nullptr, 1, 75},           {"typing under S", -1, -1, "60", 1, 60},
        {"Z while RI", 2, 2, nullptr, 2, 60},  {"DB chosen under Z", 1, -1, nullptr, 1, 60},
        {"H while DB", -1, 3, nullptr, 0, 60}, {"typing under H", -1, -1, "250", 0, 250},
    };
    Show(
        form, page.get(),
        [&](TSaveForm &f) {
            for (const Step &s : steps) {
                SCOPED_TRACE(s.name);
                // The format is clicked before the type because the effect of a type depends on
                // the format it finds. Swapping the two would make the expected values wrong.
                if (s.format >= 0)
                    f.DataFormat->Button(s.format)->click();
                if (s.type >= 0)
                    f.ParameterType->Button(s.type)->click();
                if (s.typed) {
                    // Selecting the old text first makes the keys replace it instead of adding to
                    // it. Key events go through the box's own input handling, which setting the
                    // value from code might bypass.
                    f.Impedance->selectAll();
                    QTest::keyClicks(f.Impedance, s.typed);
                }
                EXPECT_EQ(f.DataFormat->ItemIndex(), s.expectFormat);
                EXPECT_DOUBLE_EQ(f.Impedance->Value(), s.expectZ0);
            }
        },
        false);

    // Without a chart, S takes the usual 50 ohm reference.
    TSaveForm settings(options);
    // S is the initial type, so Y is clicked first to make the click on S a real change.
    Show(settings, nullptr, [](TSaveForm &f) {
        f.ParameterType->Button(1)->click();
        f.ParameterType->Button(0)->click();
        EXPECT_DOUBLE_EQ(f.Impedance->Value(), 50);
    });
}

// Y, Z and H are written normalised to the Z0 the dialog shows, and the
// file's option line says so: "R 50" under Z0 50 (it wrote "R 1" while the
// box showed 50), "R 1" when 1 is typed, which writes ohms and siemens. Each
// file reads back as the curves it was written from.
TEST(SaveForm, YZAndHAreWrittenAtTheReferenceTheDialogShows)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const struct {
        int type;
        const char *typed; // into Z0, or nullptr
        const char *optionLine;
    } rows[] = {
        {1, nullptr, "# GHZ Y MA R 50"}, {2, nullptr, "# GHZ Z MA R 50"}, {3, nullptr, "# GHZ H MA R 50"},
        {2, "75", "# GHZ Z MA R 75"},    {2, "1", "# GHZ Z MA R 1"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.optionLine);
        // The page is built anew for each row, because saving changes it: it takes the written
        // file's name and counts as loaded from disk, which affects the next proposal.
        auto page = SmithPage(4);
        TFilingOptions options;
        options.DataFormat = 0;
        options.FreqUnits = 2; // GHZ
        TSaveForm form(options);
        form.SaveType = 0;
        form.filename = dir.filePath("two.s2p");
        // The rows share one file name. Without the removal the second row would raise the
        // question about replacing a file, for which no answer is scripted.
        QFile::remove(form.filename);
        double shown = 0;
        EXPECT_EQ(Show(form, page.get(),
                       [&](TSaveForm &f) {
                           f.ParameterType->Button(row.type)->click();
                           if (row.typed) {
                               f.Impedance->selectAll();
                               QTest::keyClicks(f.Impedance, row.typed);
                           }
                           // Read while the dialog is still open and after the typing, so it is
                           // the value the person saw when pressing OK.
                           shown = f.Impedance->Value();
                       }),
                  QDialog::Accepted);
        const QString text = QString::fromUtf8(Contents(form.filename));
        EXPECT_TRUE(text.contains(QString(row.optionLine) + "\r\n")) << text.left(200).toStdString();
        // Ties the file to the dialog rather than to the table: the reference at the end of the
        // option line must be the number the box showed.
        EXPECT_TRUE(text.contains("R " + QString::number(shown) + "\r\n"));
        // SmithPage gives the same numbers whenever it gets the same arguments, so a new page
        // serves as the reference for the data read back.
        const auto original = SmithPage(4);
        TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
        back.OpenFile(form.filename);
        ASSERT_EQ(back.Curvecount(), 4);
        for (int k = 0; k < 4; ++k) {
            const TVectCurve *a = original->Smith()->GetCurve(k);
            // Curves are matched by legend, because their order in the page read back need not be
            // the order they were added in.
            const TVectCurve *b = back.Smith()->GetCurve(back.Findcurve(a->Legend));
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(b->points.size(), a->points.size());
            for (std::size_t p = 0; p < a->points.size(); ++p) {
                // The file holds rounded decimals, so the values agree within a tolerance and not
                // exactly.
                EXPECT_NEAR(b->points[p].Data.r, a->points[p].Data.r, 1e-4);
                EXPECT_NEAR(b->points[p].Data.i, a->points[p].Data.i, 1e-4);
            }
        }
    }
}

TEST(SaveForm, OkWritesTheTouchstoneFileChangingOnlyTheSuffix)
{
    QTemporaryDir dir;
    // A folder with a dot in its name shows whether the suffix is looked for in the file name
    // alone. Cutting at the last dot of "run.1/amp" would give run.s1p beside the folder.
    QDir(dir.path()).mkdir("run.1");
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    struct Row {
        const char *given;
        int curves;
        const char *written;
        const char *notWritten;
    };
    // The number in the suffix is the port count: 4 curves make two ports and .s2p, 1 curve makes
    // .s1p, and 144 make twelve ports, written as .S12. Only the last suffix is exchanged, so
    // my.amp.txt keeps its "my.amp".
    const Row rows[] = {
        {"amp.txt", 4, "amp.s2p", nullptr},
        {"my.amp.txt", 4, "my.amp.s2p", "my.s2p"},
        {"run.1/amp", 1, "run.1/amp.s1p", "run.s1p"},
        {"run.1/big.s2p", 144, "run.1/big.S12", nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.given);
        auto page = SmithPage(row.curves);
        TFilingOptions options;
        TSaveForm form(options);
        form.SaveType = 0;
        form.filename = dir.filePath(row.given);
        const QString written = dir.filePath(row.written);
        EXPECT_EQ(Show(form, page.get(), [](TSaveForm &f) { f.Memo1->setPlainText("bias 5 V\nrun 7\n"); }),
                  QDialog::Accepted);
        // The name actually written is reported in WrittenFile, since it can differ from the one
        // given.
        EXPECT_EQ(form.WrittenFile, written);
        EXPECT_TRUE(QFile::exists(written));
        if (row.notWritten) {
            EXPECT_FALSE(QFile::exists(dir.filePath(row.notWritten)));
        }
        // After a save the page belongs to its file: it carries the new name, counts as loaded
        // from disk and takes over the comments edited in the dialog.
        EXPECT_EQ(page->Filename, written);
        EXPECT_TRUE(page->LoadedFromDisk);
        EXPECT_EQ(page->Smith()->Comments, QStringList({"bias 5 V", "run 7"}));
        EXPECT_TRUE(Contents(written).contains("! bias 5 V\r\n! run 7\r\n"));
        EXPECT_EQ(options.Comments, page->Smith()->Comments);
        // None of the files existed before, so no question about replacing one may appear.
        EXPECT_TRUE(prompt.asked.isEmpty());
    }

    // amp.s2p reads back as the curves it was written from.
    auto original = SmithPage(4);
    TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
    back.OpenFile(dir.filePath("amp.s2p"));
    ASSERT_EQ(back.Curvecount(), 4);
    // The port count of the page read back comes from the file, since the new page was not told
    // it.
    EXPECT_EQ(back.NoPorts, 2);
    for (int k = 0; k < 4; ++k) {
        const TVectCurve *a = original->Smith()->GetCurve(k);
        const TVectCurve *b = back.Smith()->GetCurve(back.Findcurve(a->Legend));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->points.size(), a->points.size());
        for (std::size_t p = 0; p < a->points.size(); ++p) {
            SCOPED_TRACE(testing::Message() << a->Legend.toStdString() << " point " << p);
            EXPECT_NEAR(b->points[p].Frequency, a->points[p].Frequency, 1e-9);
            EXPECT_NEAR(b->points[p].Data.r, a->points[p].Data.r, 1e-4);
            EXPECT_NEAR(b->points[p].Data.i, a->points[p].Data.i, 1e-4);
        }
    }
}

// The Digits box takes what the export writes, 0 to 7, as typed; a figure
// beyond it is refused with the range said beside the box, and the other
// number boxes of the dialog do the same.
TEST(SaveForm, NumberBoxesTakeTheirRangeAndSayItWhenTheyRefuse)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    auto page = SmithPage(4);
    TFilingOptions options;
    TSaveForm form(options);
    form.SaveType = 0;
    form.filename = dir.filePath("amp.s2p");
    // Types as a person does: focus first, then the old text selected so that the digits replace
    // it. With the 5 left in place, a typed 7 would make a number of two digits.
    const auto type = [](QSpinBox *box, const char *text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    };
    // Gives an empty string when no tip is showing, so one comparison covers both the text and its
    // absence.
    const auto tip = [] { return QToolTip::isVisible() ? QToolTip::text() : QString(); };
    // A tip leaves after a moment.
    const auto hideTip = [] {
        // Hiding takes effect with a delay, so the next check could still see the old tip without
        // the wait. ASSERT_TRUE leaves just this lambda, not the test, when five seconds are not
        // enough.
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    };
    Show(form, page.get(), [&](TSaveForm &f) {
        ASSERT_EQ(f.digits->value(), 5);
        // The 9 is refused as it is typed, so the box falls back to the 5 it showed before.
        type(f.digits, "9");
        EXPECT_EQ(f.digits->value(), 5) << "refused";
        EXPECT_EQ(tip(), "From 0 to 7");
        hideTip();
        type(f.digits, "7");
        EXPECT_EQ(f.digits->value(), 7);
        EXPECT_EQ(tip(), QString());
        f.PageControl1->setCurrentIndex(TSaveForm::pgExcel);
        // The digits are judged one by one: 2 is within 1 to 18 and stays, while 5 would make it
        // 25 and is refused. The box is left at 2.
        type(f.ExDigits, "25");
        EXPECT_EQ(f.ExDigits->text(), "2");
        EXPECT_EQ(tip(), "From 1 to 18");
        hideTip();
        f.PageControl1->setCurrentIndex(TSaveForm::pgSParameters);
    });
    // The accepted 7 is stored and used for the file. Curve 0 starts at 1 GHz with 0.1 + 0i, so
    // its first row must open with 1, 0.1000000 and 0.0000000.
    EXPECT_EQ(options.Digits, 7);
    // Seven decimals in the file's values; the frequency keeps its own digits.
    EXPECT_TRUE(Contents(form.WrittenFile).contains(QByteArray("\n1 0.1000000 0.0000000 ")))
        << Contents(form.WrittenFile).left(400).toStdString();
}

// Frequencies are written with the digits that keep them: points 2 kHz apart
// at 1 GHz saved with the dialog's 5 decimals of GHz stay apart (they were
// written as one repeated frequency, an invalid sweep), and every one reads
// back to the page's own; 218 MHz in GHz is 0.218, not 0.21800000000000003.
TEST(SaveForm, TouchstoneFrequenciesKeepTheirDigitsWhateverTheDecimals)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame page(nullptr, QStringLiteral("fine"), gtSmith);
    const int c = page.AddCurve(QStringLiteral("S[1,1]"), QString());
    // One point at 218 MHz, whose value in GHz is prone to a long binary tail, and then 50 points
    // from 1 GHz in steps of 2 kHz. In GHz the step is 0.000002, which five decimals would round
    // away.
    std::vector<double> hz = {218e6};
    for (int k = 0; k < 50; ++k)
        hz.push_back(1e9 + 2e3 * k);
    for (double f : hz)
        page.AddPoint(c, f / 1e9, 0.25, -0.125);
    page.SetXUnits(QStringLiteral("GHz"));
    for (const char *unit : {"GHZ", "MHZ", "HZ"}) {
        SCOPED_TRACE(unit);
        TFilingOptions options;
        TSaveForm form(options);
        form.SaveType = 0;
        // The unit is part of the file name, so the three passes do not overwrite one another and
        // no question is asked.
        form.filename = dir.filePath(QStringLiteral("fine_%1.s1p").arg(QLatin1String(unit)));
        ASSERT_EQ(Show(form, &page,
                       [&](TSaveForm &f) {
                           EXPECT_EQ(f.digits->value(), 5);
                           f.FreqUnits->setCurrentText(QLatin1String(unit));
                       }),
                  QDialog::Accepted);
        // A one-port file has one data row for each frequency. Comment and option lines are
        // skipped by their first character, trimming drops the carriage return, and the first
        // field left is the frequency.
        const QList<QByteArray> lines = Contents(form.WrittenFile).split('\n');
        QList<QByteArray> frequencies;
        for (const QByteArray &l : lines)
            if (!l.isEmpty() && l[0] != '!' && l[0] != '#')
                frequencies << l.trimmed().split(' ').front();
        ASSERT_EQ(frequencies.size(), int(hz.size()));
        if (QLatin1String(unit) == QLatin1String("GHZ")) {
            // Whole values are written bare and others with as many digits as they need: the
            // second step of the sweep takes six decimals although the dialog says five.
            EXPECT_EQ(frequencies[0], "0.218");
            EXPECT_EQ(frequencies[1], "1");
            EXPECT_EQ(frequencies[2], "1.000002");
        }
        // A set drops duplicates, so equal sizes mean that no frequency was written twice.
        EXPECT_EQ(QSet<QByteArray>(frequencies.begin(), frequencies.end()).size(), frequencies.size());
        // Read back in the page's own unit, each frequency is the page's, to the bit.
        TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
        back.OpenFile(form.WrittenFile);
        // A reference into the page read back, so it must not outlive that page.
        const TVectCurve &read = *back.Smith()->GetCurve(0);
        ASSERT_EQ(read.points.size(), hz.size());
        // The page read back may use another unit than GHz. Its values are scaled from that unit
        // to GHz, the unit of the original page, and then compared without a tolerance.
        const double shown = FreqMultiplier(back.Smith()->XUnits.toStdString());
        for (std::size_t k = 0; k < hz.size(); ++k)
            EXPECT_EQ(ScaleFrequency(read.points[k].Frequency, shown, 1e9),
                      page.Smith()->GetCurve(0)->points[k].Frequency)
                << k;
    }
}

TEST(SaveForm, ReplacingAFileIsAskedFirst)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("amp.s2p");
    {
        // The block closes the file before the dialog looks at it, so the old content is on disk
        // by then.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    auto page = SmithPage(4);
    page->Smith()->Comments = {"kept"};
    TFilingOptions options;
    auto edit = [](TSaveForm &f) {
        f.digits->setValue(2);
        f.Memo1->setPlainText("replaced");
    };

    // No: nothing written, nothing stored, and the dialog says so.
    TSaveForm form(options);
    form.SaveType = 0;
    // The name given ends in .txt, yet the question must name amp.s2p: the suffix is exchanged
    // before the check for an existing file.
    form.filename = dir.filePath("amp.txt");
    prompt.answers = {pbNo};
    // OK was pressed, but answering No turns the result into Rejected, so a caller does not take
    // the save as done.
    EXPECT_EQ(Show(form, page.get(), edit), QDialog::Rejected);
    EXPECT_EQ(prompt.asked, QStringList{existing + " already exists.\nDo you want to replace it?"});
    EXPECT_TRUE(form.WrittenFile.isEmpty());
    EXPECT_EQ(Contents(existing), "old");
    EXPECT_EQ(page->Smith()->Comments, QStringList{"kept"});
    EXPECT_FALSE(page->LoadedFromDisk);
    // The edit had set 2; the record still holds the initial 5 because nothing is stored when the
    // save is declined.
    EXPECT_EQ(options.Digits, 5);

    // Yes: replaced.
    prompt.answers = {pbYes};
    // The same form is shown again after the refusal, and edit repeats the changes. The list of
    // questions goes on growing, so it now has two entries.
    EXPECT_EQ(Show(form, page.get(), edit), QDialog::Accepted);
    EXPECT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(form.WrittenFile, existing);
    EXPECT_TRUE(Contents(existing).contains("! replaced\r\n"));
    EXPECT_EQ(options.Digits, 2);
}

TEST(SaveForm, FailedSavePassesTheErrorAndChangesNothing)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    struct Row {
        const char *name;
        int curves;
        const char *file;
        int parameterType;
        const char *error; // the start of the message
    };
    // The two rows fail at different stages. Nine curves make three ports, for which H parameters
    // are refused, while the missing folder lets the dialog finish and fails when the file is
    // created.
    const Row rows[] = {
        {"H parameters of three ports", 9, "amp.txt", 3, "H Parameters only supported for S2P files"},
        {"missing folder", 4, "nowhere/amp.txt", 0, "Cannot create file"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto page = SmithPage(row.curves);
        page->Smith()->Comments = {"kept"};
        TFilingOptions options;
        TSaveForm form(options);
        form.SaveType = 0;
        form.filename = dir.filePath(row.file);
        const std::string error = ErrorOf([&] {
            Show(form, page.get(), [&](TSaveForm &f) {
                f.ParameterType->Button(row.parameterType)->click();
                f.Memo1->setPlainText("replaced");
            });
        });
        // Searching backwards from position 0 can match at the start alone, so this tests how the
        // message begins. The rest is left open; the actual text is printed if the check fails.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
        EXPECT_TRUE(form.WrittenFile.isEmpty());
        // A failed save must not leave an empty or partly written file behind.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(page->Smith()->Comments, QStringList{"kept"});
        EXPECT_FALSE(page->LoadedFromDisk);
        EXPECT_TRUE(page->Filename.isEmpty());
        TFilingOptions untouched;
        // SaveType is expected as set on the form, even though the save failed; the other options
        // must still hold their initial values.
        untouched.SaveType = 0;
        EXPECT_EQ(options, untouched);
    }
}

TEST(SaveForm, OtherModesOnlyStoreTheOptions)
{
    QTemporaryDir dir;
    for (int type : {1, -1}) {
        SCOPED_TRACE(type);
        auto page = SmithPage(4);
        TFilingOptions options;
        TSaveForm form(options);
        // A file name and a page that could be saved are supplied on purpose, so the mode is what
        // keeps the file from being written.
        form.SaveType = type;
        form.filename = dir.filePath("amp.txt");
        EXPECT_EQ(Show(form, page.get(), [](TSaveForm &f) { f.ReadAsbox->Button(0)->click(); }),
                  QDialog::Accepted);
        // The initial choice is 1, so 0 shows that OK stored the click.
        EXPECT_EQ(options.ReadAs, 0);
        EXPECT_EQ(options.SaveType, type);
        EXPECT_TRUE(form.WrittenFile.isEmpty());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(page->LoadedFromDisk);
    }
}

TEST(SaveForm, HelpAndF1ShowTheTopicOfThePageShown)
{
    // The installed help pages beside the program.
    const QString folder = ProgramFolder;
    ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
    TFilingOptions options;
    TSaveForm form(options);
    struct Row {
        int page;
        const char *tab;
        const char *topic;
    };
    Show(
        form, nullptr,
        [](TSaveForm &f) {
            const Row rows[] = {
                {TSaveForm::pgSParameters, "S-Parameters", "html\\Saveasdlg.htm"},
                {TSaveForm::pgCSV, "CSV", "html\\CSV_importexport.htm"},
                {TSaveForm::pgExcel, "Excel", "html\\ExcelOutput.htm"},
            };
            // One control from each tab, indexed by the page constants, so the order of the
            // entries must follow those constants.
            QWidget *inPage[] = {f.Memo1, f.CSVz0, f.ExDigits};
            for (const Row &row : rows) {
                SCOPED_TRACE(row.tab);
                f.SetPage(row.page);
                EXPECT_EQ(f.PageControl1->tabText(row.page), row.tab);
                // Going to the index page first means the topic has to be opened by the next
                // action. Otherwise the page left from the step before could satisfy the check,
                // above all for F1, which asks for the same topic as the button.
                ShowHelpTopic(QStringLiteral("index.htm"));
                f.HelpButton->click();
                EXPECT_TRUE(HelpShows(row.topic));
                ShowHelpTopic(QStringLiteral("index.htm"));
                // F1 goes to a control inside the tab, not to the dialog itself, so the key has to
                // find its way up to the help for that tab.
                QTest::keyClick(inPage[row.page], Qt::Key_F1);
                EXPECT_TRUE(HelpShows(row.topic));
            }
        },
        false);
    // The help window is separate from the dialog and stays open after it, so it is closed here,
    // if there is one.
    if (QTextBrowser *b = HelpBrowser())
        b->window()->close();
    ProgramFolder = folder;
}

// An MDIF page is written as the block it shows (the first, or the one Index
// Mode browses) with that block's noise rows, and the file reads back as the
// block's data on a page of its own.
TEST(SaveForm, AnMdifPageSavesTheBlockItShowsWithItsNoise)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame page(nullptr, QStringLiteral("amp"), gtSmith);
    page.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.mdf"));
    page.LoadedFromDisk = true;
    TSmithChart &mdif = *page.Smith();
    // Nine noise rows for each of the three blocks; the index arithmetic at the end of the test
    // relies on this.
    ASSERT_EQ(page.NoiseData.size(), 27u);
    const struct {
        int block;
        const char *name;
    } rows[] = {{0, "Ids(10e-3)"}, {2, "Ids(30e-3)"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The two rows cover both ways a block is chosen: the first block without browsing to
        // another, and the third one browsed to by its index.
        mdif.SetIndexMode(row.block > 0 ? 1 : -1);
        mdif.SetCurveIndex(row.block);
        TFilingOptions options;
        // Seven decimals keep the rounding in the file well below the tolerances used further
        // down.
        options.Digits = 7;
        TSaveForm form(options);
        form.SaveType = 0;
        // The block number in the name gives each pass its own file, so no question about
        // replacing one comes up.
        form.filename = dir.filePath(QStringLiteral("amp_mdf%1.s2p").arg(row.block));
        EXPECT_EQ(Show(form, &page, [](TSaveForm &f) { EXPECT_EQ(f.Points->value(), 18); }), QDialog::Accepted);
        EXPECT_TRUE(Contents(form.WrittenFile).contains(QByteArray("! Block ") + row.name + "\r\n"));

        TChartFrame back(nullptr, QStringLiteral("back"), gtSmith);
        back.OpenFile(form.WrittenFile);
        for (const char *name : {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]"}) {
            // The wanted values come from the segment of the saved block. Taking them from another
            // segment would compare against a different bias.
            const TvectorpointArray &want = mdif.FindcurveX(name)->FSegments[std::size_t(row.block)].Values;
            const TVectCurve *got = back.Smith()->FindcurveX(name);
            ASSERT_NE(got, nullptr) << name;
            ASSERT_EQ(got->points.size(), want.size()) << name;
            for (std::size_t p = 0; p < want.size(); ++p) {
                EXPECT_NEAR(got->points[p].Frequency, want[p].Frequency, 1e-9) << name << " " << p;
                EXPECT_NEAR(CMag(got->points[p].Data - want[p].Data), 0, 1e-5) << name << " " << p;
            }
        }
        // Nine rows, not 27: the noise of the other blocks must stay out of the file.
        ASSERT_EQ(back.NoiseData.size(), 9u);
        for (std::size_t r = 0; r < 9; ++r) {
            // The page keeps the noise of its blocks one after the other, nine rows apiece, so
            // block 2 covers rows 18 to 26.
            const TnoiseData &want = page.NoiseData[9 * std::size_t(row.block) + r];
            const TnoiseData &got = back.NoiseData[r];
            EXPECT_NEAR(got.Freq, want.Freq, 1e-9) << r;
            EXPECT_NEAR(got.Fmin, want.Fmin, 1e-5) << r;
            EXPECT_NEAR(got.Rn, want.Rn, 1e-4) << r;
            EXPECT_NEAR(CMag(got.Gopt - want.Gopt), 0, 1e-5) << r;
        }
    }
}

// The format and unit a Save As proposes for its page are not the user's
// choice: the defaults of Options > File Import/Export stay (in the
// settings file too), unless the user picks another in the dialog.
TEST(SaveForm, ExportDefaultsStayAfterASaveAs)
{
    QTemporaryDir dir;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TFilingOptions options;
    options.DataFormat = 1;
    // Looked up by its word, so the test does not depend on the order of the units.
    options.FreqUnits = int(TFilingOptions::FreqUnitWords().indexOf("MHZ"));
    auto page = SmithPage(4);
    // Marking the page as loaded makes the dialog propose MA, which differs from the DB in the
    // record, just as GHZ differs from MHZ. A proposal stored by mistake would therefore show.
    page->LoadedFromDisk = true;
    {
        TSaveForm form(options);
        form.SaveType = 0;
        form.filename = dir.filePath("a.s2p");
        Show(form, page.get(), [](TSaveForm &f) {
            EXPECT_EQ(f.DataFormat->ItemIndex(), 0) << "a file's page is proposed MA";
            EXPECT_EQ(f.FreqUnits->currentText(), "GHZ") << "and its own unit";
        });
        // The file itself follows the proposals, although the record keeps its own values.
        EXPECT_TRUE(Contents(form.WrittenFile).contains("# GHZ S MA R 50"));
    }
    EXPECT_EQ(options.DataFormat, 1);
    EXPECT_EQ(options.FreqUnitText(), "MHZ");
    const QString ini = dir.filePath("Trellin.ini");
    {
        // The record is written out and read into a new one to show that the proposals did not
        // reach the settings file either.
        TIniFile file(ini);
        options.Write(file);
    }
    TFilingOptions restarted;
    restarted.Read(TIniFile(ini));
    EXPECT_EQ(restarted.DataFormat, 1);
    EXPECT_EQ(restarted.FreqUnitText(), "MHZ");

    // A choice the user makes in the Save As dialog is kept.
    TSaveForm form(options);
    form.SaveType = 0;
    form.filename = dir.filePath("b.s2p");
    Show(form, page.get(), [](TSaveForm &f) {
        // Both picks differ from the proposals and from the record, so finding them in the record
        // afterwards shows that they were stored as the user's choice.
        f.DataFormat->Button(2)->click();
        f.FreqUnits->setCurrentIndex(f.FreqUnits->findText("KHZ"));
    });
    EXPECT_EQ(options.DataFormat, 2);
    EXPECT_EQ(options.FreqUnitText(), "KHZ");
}
