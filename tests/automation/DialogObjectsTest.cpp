// The file dialog objects, and a Smith chart saved as a Touchstone file
// through its chart object and read back by the program's peer.
#include <gtest/gtest.h>

#include "automation/Application.h"
#include "automation/ClassFactory.h"
#include "automation/DialogObjects.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/VectCurve.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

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
    Put(dlg, "FILENAME", {"amp"});
    Put(dlg, "InitialDir", {"/data"});
    Put(dlg, "Filter", {"Touchstone (*.s2p)|*.s2p;*.s1p|All files|*.*"});
    Put(dlg, "DefaultExt", {"s2p"});
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("amp"));
    EXPECT_EQ(TFileDialogObject::DialogFilter(Get(dlg, "Filter").ToText()),
              QStringLiteral("Touchstone (*.s2p) (*.s2p *.s1p);;All files (*.*)"));

    // Cancelled: false, the name stays.
    EXPECT_FALSE(dlg->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {}).ToBool());
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("amp"));
    // Chosen without an extension: the default one is added.
    prompt.fileNames.push_back(QStringLiteral("/data/out"));
    EXPECT_TRUE(dlg->Invoke(QStringLiteral("Execute"), TMemberKind::Method, {}).ToBool());
    EXPECT_EQ(Get(dlg, "filename").ToText(), QStringLiteral("/data/out.s2p"));
    // Another application object meets the same dialog.
    EXPECT_EQ(Get(Get(App(), "SaveDlg").ToObject(), "filename").ToText(), QStringLiteral("/data/out.s2p"));
    EXPECT_NE(Get(Get(App(), "OpenDlg").ToObject(), "filename").ToText(), QStringLiteral("/data/out.s2p"));
}

TEST(ChartFiles, SmithChartSavedAsRealImaginaryTouchstoneReadsBackInThePeer)
{
    TRecordingShell shell;
    TShellScope scope(&shell);
    TChartFrame page(nullptr, QStringLiteral("amp"), gtSmith);
    page.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    shell.Pages.append({QStringLiteral("amp"), &page});
    const TAutoRef chart = Get(Get(App(), "Charts").ToObject(), "Item", {0}).ToObject();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.s2p"));
    chart->Invoke(QStringLiteral("SaveToFile"), TMemberKind::Method, {file, 1, 2});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString option = text.split(u'\n').filter(QRegularExpression(QStringLiteral("^#"))).value(0);
    EXPECT_TRUE(option.contains(QStringLiteral("GHZ")) && option.contains(QStringLiteral(" S ")) &&
                option.contains(QStringLiteral("RI")))
        << option.toStdString();

    const int s21 = page.Smith()->FindScurve(2, 1);
    ASSERT_GE(s21, 0);
    const Tvectorpoint p = page.Smith()->GetCurve(s21)->GetPoint(4);
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import sys, skrf; n = skrf.Network(sys.argv[1]); "
                                                   "print(len(n.f), n.f[4], n.s[4, 1, 0].real, n.s[4, 1, 0].imag)"),
              file});
    ASSERT_TRUE(py.waitForFinished(60000));
    // The last line: scikit-rf may say something of its own first.
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    const QStringList got = lines.last().split(u' ', Qt::SkipEmptyParts);
    if (py.exitCode() != 0 && QString::fromUtf8(py.readAllStandardError()).contains(QStringLiteral("No module")))
        GTEST_SKIP() << "scikit-rf is not installed";
    ASSERT_EQ(got.size(), 4) << py.readAllStandardError().toStdString();
    EXPECT_EQ(got[0].toInt(), page.Smith()->GetCurve(s21)->PointCount(-1));
    // The page holds the file's GHz; the peer reads hertz.
    EXPECT_NEAR(got[1].toDouble() / 1e9, p.Frequency, 1e-6 * p.Frequency);
    EXPECT_NEAR(got[2].toDouble(), p.Data.r, 1e-4);
    EXPECT_NEAR(got[3].toDouble(), p.Data.i, 1e-4);
}
