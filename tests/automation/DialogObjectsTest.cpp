// The file dialog objects, the file-search object, and a Smith chart saved as a Touchstone file
// through its chart object and read back by the program's peer.
#include <gtest/gtest.h>

#include "AutoCalls.h"
#include "automation/Application.h"
#include "automation/ClassFactory.h"
#include "automation/DialogObjects.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/FileSearch.h"
#include "chartpages/SearchForm.h"
#include "charts/SmithChart.h"
#include "charts/VectCurve.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// Drives the automation objects by member name, the way a script would, and compares the results
// with the program's own forms, pages and curves. App() makes an application object, and Get and
// Put pass property reads and writes through Invoke on whatever object is given. Dialog and search
// settings outlive a single application object, so values set in one step are still there in later
// ones. A scripted prompt or recording shell is put in scope before the calls that depend on it.
TAutoRef App()
{
    return CreateObject(QStringLiteral("Trellin3.COMTrellin"));
}
TAutoVariant Get(const TAutoRef &o, const char *m, TAutoArgs a = {})
{
    return o->Invoke(QLatin1String(m), TMemberKind::Get, a);
}
void Put(const TAutoRef &o, const char *m, TAutoArgs a)
{
    o->Invoke(QLatin1String(m), TMemberKind::Put, a);
}

} // namespace

TEST(DialogObjects, SettingsStayForTheNextUseAndCancelKeepsTheName)
{
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const TAutoRef dlg = Get(App(), "SaveDlg").ToObject();
    // Written as FILENAME and read back as filename below, so member lookup must ignore case.
    Put(dlg, "FILENAME", {"amp"});
    Put(dlg, "InitialDir", {"/data"});
    Put(dlg, "Filter", {"Touchstone (*.s2p)|*.s2p;*.s1p|All files|*.*"});
    Put(dlg, "DefaultExt", {"s2p"});
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("amp"));
    EXPECT_EQ(Get(dlg, "Filter").ToText(), QStringLiteral("Touchstone (*.s2p)|*.s2p;*.s1p|All files|*.*"));

    // Cancelled: false, the name stays.
    EXPECT_FALSE(dlg->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {}).ToBool());
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("amp"));
    // Chosen without an extension: the default one is added.
    prompt.fileNames.push_back(QStringLiteral("/data/out"));
    EXPECT_TRUE(dlg->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {}).ToBool());
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("/data/out.s2p"));
    // Another application object meets the same dialog.
    EXPECT_EQ(Get(Get(App(), "SaveDlg").ToObject(), "filename").ToText(), QStringLiteral("/data/out.s2p"));
    // The open dialog keeps its own file name; a name chosen for saving must not show up there.
    EXPECT_NE(Get(Get(App(), "OpenDlg").ToObject(), "filename").ToText(), QStringLiteral("/data/out.s2p"));
}

TEST(DialogObjects, SearchFillsTheUsersDialogAndStartsIt)
{
    TRecordingShell shell;
    // The vector owns the frames while the shell receives raw pointers. Holding them through
    // unique_ptr keeps each frame's address valid when the vector grows. The scope is declared
    // later, so it is destroyed before the vector the lambda refers to.
    std::vector<std::unique_ptr<TChartFrame>> made;
    shell.MakePage = [&made](const QString &name, TpageType kind) -> TPageFrame * {
        made.push_back(std::make_unique<TChartFrame>(nullptr, name, kind == ptxy ? gtXY : gtSmith));
        return made.back().get();
    };
    TShellScope scope(&shell);
    QTemporaryDir dir;
    // The only file in the directory, so the mask alone decides the outcome: *.s1p matches
    // nothing, *.s2p matches once.
    QFile::copy(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"), dir.filePath(QStringLiteral("amp.s2p")));

    const TAutoRef app = App();
    const TAutoRef search = Get(app, "OpenSearch").ToObject();
    EXPECT_EQ(search, Get(app, "OpenSearch").ToObject()) << "made once";
    Put(search, "FromPort", {2});
    Put(search, "ToPort", {4});
    EXPECT_EQ(Get(search, "ToPort").ToLong(), 4);
    EXPECT_EQ(Get(search, "FromPort").ToLong(), 2);
    Put(search, "Directory", {dir.path()});
    Put(search, "Filemask", {"*.s1p"});
    Put(search, "Filetype", {2});
    Put(search, "SubFolders", {true});

    // What the script set is what the user's dialog opens with.
    {
        // The form is built after the puts and read without being shown, so the settings must
        // already be in its fields once it is constructed.
        TSearchForm form;
        EXPECT_EQ(form.Directory->text(), dir.path());
        EXPECT_EQ(form.Filetype->currentText(), QStringLiteral("SnP"));
        EXPECT_EQ(form.ToPort->value(), 4);
        EXPECT_EQ(form.FromPort->value(), 2);
    }
    // No matching file: no page.
    search->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {});
    EXPECT_TRUE(made.empty());

    // The user starts a search; the script reads what was used.
    {
        TSearchForm form;
        // Only the mask and the to port are changed here. The directory and from port 2 still come
        // from the script, and with to port 1 they give the legend amp_S[1,2]: to port first, from
        // port second.
        form.FilenameMask->setText(QStringLiteral("*.s2p"));
        form.ToPort->setValue(1);
        form.OKbuttonClick();
    }
    // Stops the test here if no page was made, because made[0] is read next.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Smith()->CurveCount(), 1);
    EXPECT_EQ(made[0]->Smith()->CurveAt(0)->Legend, QStringLiteral("amp_S[1,2]"));
    EXPECT_EQ(Get(search, "Filemask").ToText(), QStringLiteral("*.s2p"));
    EXPECT_EQ(Get(search, "ToPort").ToLong(), 1);

    // The script starts the same search: a second page.
    search->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {});
    EXPECT_EQ(made.size(), 2u);

    const struct {
        const char *name;
        const char *member;
        TAutoVariant value;
        std::uint32_t code;
    } refused[] = {
        {"port 0", "ToPort", 0, hrInvalidArg},
        {"port 100", "FromPort", 100, hrInvalidArg},
        {"unknown file type", "Filetype", 4, hrInvalidArg},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        // Failure yields a pair: the error code first, the message text second.
        EXPECT_EQ(Failure([&] { Put(search, row.member, {row.value}); }).first, row.code);
    }
    // A refused put leaves the earlier value standing: 100 does not replace 2, nor does 4 replace
    // file type 2.
    EXPECT_EQ(Get(search, "FromPort").ToLong(), 2);
    EXPECT_EQ(Get(search, "Filetype").ToLong(), 2);

    // A directory that does not exist is accepted when set; the error comes only when Execute
    // runs.
    Put(search, "Directory", {dir.filePath(QStringLiteral("missing"))});
    const auto missing = Failure([&] { search->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {}); });
    EXPECT_EQ(missing.first, hrInvalidArg);
    EXPECT_TRUE(missing.second.contains(QStringLiteral("not found"))) << missing.second.toStdString();
    EXPECT_EQ(made.size(), 2u);
    SearchDefaults() = TFileSearch(); // the next test's dialog starts afresh
}

TEST(ChartFiles, SmithChartSavedAsRealImaginaryTouchstoneReadsBackInThePeer)
{
    TRecordingShell shell;
    TShellScope scope(&shell);
    TChartFrame page(nullptr, QStringLiteral("amp"), gtSmith);
    page.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    // The page was constructed directly, not through the shell, so it is listed by hand for Charts
    // to find it as item 0.
    shell.Pages.append({QStringLiteral("amp"), &page});
    const TAutoRef chart = Get(Get(App(), "Charts").ToObject(), "Item", {0}).ToObject();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.s2p"));
    chart->Invoke(QStringLiteral("SaveToFile"), TMemberKind::Method, {file, 1, 2});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // value(0) gives an empty string when no line starts with #, so the checks below fail instead
    // of reading past the list.
    const QString option = text.split(u'\n').filter(QRegularExpression(QStringLiteral("^#"))).value(0);
    EXPECT_TRUE(option.contains(QStringLiteral("GHZ")) && option.contains(QStringLiteral(" S ")) &&
                option.contains(QStringLiteral("RI")))
        << option.toStdString();

    const int s21 = page.Smith()->FindScurve(2, 1);
    // A negative index means there is no such curve, and it must not reach GetCurve.
    ASSERT_GE(s21, 0);
    // Point 4 is compared with index 4 in the peer. Its arrays count ports from zero, so S21 is
    // s[4, 1, 0] there.
    const Tvectorpoint p = page.Smith()->GetCurve(s21)->GetPoint(4);
    // The path travels as an argument of its own and is read from sys.argv[1], so it needs no
    // quoting inside the Python text.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import sys, skrf; n = skrf.Network(sys.argv[1]); "
                                                   "print(len(n.f), n.f[4], n.s[4, 1, 0].real, n.s[4, 1, 0].imag)"),
              file});
    ASSERT_TRUE(py.waitForFinished(60000));
    // The last line: scikit-rf may say something of its own first.
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    // Without output, split still returns one empty string, so last() is valid and got ends up
    // empty.
    const QStringList got = lines.last().split(u' ', Qt::SkipEmptyParts);
    // Must come before the size check: when the module is missing nothing is printed, and the test
    // would fail instead of being skipped. Other Python errors still fail below.
    if (py.exitCode() != 0 && QString::fromUtf8(py.readAllStandardError()).contains(QStringLiteral("No module")))
        GTEST_SKIP() << "scikit-rf is not installed";
    ASSERT_EQ(got.size(), 4) << py.readAllStandardError().toStdString();
    EXPECT_EQ(got[0].toInt(), page.Smith()->GetCurve(s21)->PointCount(-1));
    // The page holds the file's GHz; the peer reads hertz.
    EXPECT_NEAR(got[1].toDouble() / 1e9, p.Frequency, 1e-6 * p.Frequency);
    // The tolerance is absolute, leaving room for the rounding of numbers written as text.
    EXPECT_NEAR(got[2].toDouble(), p.Data.r, 1e-4);
    EXPECT_NEAR(got[3].toDouble(), p.Data.i, 1e-4);
}
