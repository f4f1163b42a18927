// Script pages in the running program: listed under Scripts, saved with the
// project and read back, run by F9 and stopped by the Stop button while a
// loop runs, opened from a ".js" file.
#include <gtest/gtest.h>

#include "AnalyserProject.h"
#include "common/WhenSeen.h"
#include "SimServer.h"
#include "SimVna.h"
#include "automation/ScriptEditor.h"
#include "automation/ScriptFrame.h"
#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ScriptPages.h"
#include "shell/ShellGlobals.h"
#include "shell/TreeEvents.h"
#include "ui/DialogPrompt.h"
#include "ui/FileDialogs.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextBrowser>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLocale>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

#include <sys/mman.h>
#include <unistd.h>

namespace {

bool TabShown(TMainForm &form, QWidget *page)
{
    QTabWidget *tabs = form.Pages();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(page))
            return tabs->isTabVisible(i);
    return false;
}

QAction *ToolbarAction(TMainForm &form, const char *name)
{
    return form.SystemToolBar->findChild<QAction *>(QLatin1String(name));
}

// The program's file dialogs as a new start has them, once the test ends:
// a folder a test's script set must not be where a later test's File > Open opens.
struct TFileDialogsReset {
    ~TFileDialogsReset()
    {
        FileDialogState(TFileDialogKind::Open) = {};
        FileDialogState(TFileDialogKind::Save) = {};
    }
};

} // namespace

TEST(ScriptPages, SavedWithTheProjectAndReadBack)
{
    QTemporaryDir dir;
    TMainForm form;
    form.SetViewAsForms(false); // whatever an earlier program left in the settings
    TScriptFrame *js = AddScriptPage(QStringLiteral("Marker"), 1);
    const QStringList lines{"function Main() {", "   Print('x');", "! kept as written", "", "}"};
    js->SetLines(lines);
    TScriptFrame *vbs = AddScriptPage(QStringLiteral("Marker"), 0); // the name is taken: numbered
    EXPECT_EQ(vbs->Caption(), QStringLiteral("Marker1"));
    ASSERT_EQ(ScriptPages(), (QList<TScriptFrame *>{js, vbs}));
    EXPECT_EQ(ScriptsNode->child(0)->text(0), QStringLiteral("Marker"));

    const QString fn = dir.filePath("scripts.cfg");
    form.ProjectFile().SaveConfig(fn);
    const QStringList saved = QString::fromUtf8([&] {
                                  QFile f(fn);
                                  f.open(QIODevice::ReadOnly);
                                  return f.readAll();
                              }())
                                  .split(QStringLiteral("\r\n"));
    const qsizetype at = saved.indexOf(QStringLiteral("Script=\"Marker\",1"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(saved.mid(at + 1, 3), (QStringList{"  Filename=\"\"", "  Hide=1", "  Linecount=5"}));
    EXPECT_EQ(saved.mid(at + 4, 6), lines + QStringList{"EndScript"});

    form.ProjectFile().ClearProject();
    EXPECT_TRUE(ScriptPages().isEmpty());
    EXPECT_EQ(ScriptsNode->childCount(), 0);
    form.ProjectFile().LoadConfig(fn);
    EXPECT_TRUE(form.MessageLines(0).isEmpty()) << form.MessageLines(0).join("\n").toStdString();
    const QList<TScriptFrame *> back = ScriptPages();
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0]->Caption(), QStringLiteral("Marker"));
    EXPECT_EQ(back[0]->Lang(), 1);
    EXPECT_EQ(back[0]->Lines(), lines);
    EXPECT_EQ(back[1]->Caption(), QStringLiteral("Marker1"));
    EXPECT_EQ(back[1]->Lang(), 0);
    EXPECT_FALSE(TabShown(form, back[0])); // waits in the project until shown
    ShowScriptPage(*back[0]);
    EXPECT_TRUE(TabShown(form, back[0]));
}

TEST(ScriptPages, F9RunsAndStopEndsALoop)
{
    TMainForm form;
    form.show();
    // The start done (the default project read at the first activation),
    // as a user's is before a page is made: the loop's events do not bring
    // it in meanwhile.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptFrame *page = AddScriptPage(QStringLiteral("Loop"), 1);
    ShowScriptPage(*page);
    QAction *run = ToolbarAction(form, "Run script");
    QAction *stop = ToolbarAction(form, "Stop script");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(stop->isEnabled());

    page->SetLines({"function Main() {", "  Trellin.Print('ran');", "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(2), QStringList{"ran"});
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});

    page->SetLines({"function Main() {", "  while (true) {}", "}"});
    bool stopOffered = false;
    QTimer::singleShot(300, &form, [&] {
        stopOffered = stop->isEnabled() && !run->isEnabled();
        stop->trigger();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_LT(clock.elapsed(), 1300);
    EXPECT_TRUE(stopOffered);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(run->isEnabled());
    EXPECT_FALSE(AbortRequested);
    EXPECT_TRUE(form.MessageLines(0).isEmpty());
    EXPECT_EQ(form.MessageLines(1), QStringList{"Script stopped"});
}

// A JavaScript page that keeps taking memory ends with "Out of memory" once
// it holds about 1 GB, not when the machine runs out; the program goes on,
// the memory is given back and the page runs again.
TEST(ScriptPages, AJavaScriptPagesMemoryIsBounded)
{
    const auto addressSpace = [] {
        QFile f(QStringLiteral("/proc/self/statm"));
        return f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
                   ? f.read(128).split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE)
                   : 0;
    };
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptFrame *page = AddScriptPage(QStringLiteral("Greedy"), 1);
    ShowScriptPage(*page);
    page->SetLines({"function Main() {", "  Trellin.Print('warm');", "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9); // the engine's module loaded
    const qint64 before = addressSpace();
    page->SetLines({"function Main() {", "  var a = [];", "  while (true) a.push(new Float64Array(1 << 22).fill(0.5));",
                    "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(1), QStringList{"Out of memory"});
    EXPECT_LT(addressSpace() - before, qint64(300) << 20) << "given back";
    page->SetLines({"function Main() {", "  Trellin.Print('again');", "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(2), QStringList{"again"});
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
}

// What a script prints costs what the Output list shows: a long line is cut
// to 10,000 characters, saying so, and the list keeps 101 lines however
// many a printed text holds.
TEST(ScriptPages, TheOutputListIsBounded)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptFrame *page = AddScriptPage(QStringLiteral("Printer"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Sub Main", "  s = String(10000000, \"x\")", "  For i = 1 To 30", "    Print s", "  Next",
                    "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
    const QStringList cut = form.MessageLines(2);
    ASSERT_EQ(cut.size(), 30);
    for (const QString &line : cut)
        ASSERT_EQ(line, QString(10000, u'x') + QStringLiteral(" ... [cut: 9990000 more characters not shown]"));

    page->SetLines({"Sub Main", "  Print String(5000, Chr(10)) & \"end\"", "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    const QStringList lines = form.MessageLines(2);
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines.back(), QStringLiteral("end"));
    EXPECT_EQ(form.MessageHeader()->Tabs()[2], QStringLiteral(" Output(101) "));
}

// What a script prints on a VBScript or a JavaScript page costs what the
// Output list shows, as on a code page: a line of 8,388,608 characters shows
// cut to 10,000 characters, saying so, and Stop (the button) ends a run that
// does nothing but print such lines.
TEST(ScriptPages, ALongPrintedLineIsCutAndStopEndsAPrintingRun)
{
    const struct {
        int lang;
        QStringList once, endless;
    } pages[] = {
        {0,
         {"Sub Main", "  s = \"ab\"", "  For i = 1 To 22", "    s = s & s", "  Next", "  Print s", "End Sub"},
         {"Sub Main", "  s = \"ab\"", "  For i = 1 To 22", "    s = s & s", "  Next", "  Do", "    Print s", "  Loop",
          "End Sub"}},
        {1,
         {"function Main() {", "  var s = 'ab';", "  for (var i = 0; i < 22; i++) s += s;", "  Print(s);", "}"},
         {"function Main() {", "  var s = 'ab';", "  for (var i = 0; i < 22; i++) s += s;", "  while (true) Print(s);",
          "}"}},
    };
    const QString cut = QStringLiteral("ab").repeated(5000) + QStringLiteral(" ... [cut: 8378608 more characters not shown]");
    for (const auto &p : pages) {
        SCOPED_TRACE(p.lang);
        TMainForm form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        TScriptFrame *page = AddScriptPage(QStringLiteral("Printer"), p.lang);
        ShowScriptPage(*page);
        page->SetLines(p.once);
        QTest::keyClick(page->Editor(), Qt::Key_F9);
        EXPECT_EQ(form.MessageLines(2), QStringList{cut});
        EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});

        page->SetLines(p.endless);
        // Stop once the run has printed: before, at a fixed 300 ms, which
        // on a busy machine came before the first line.
        QAction *stop = ToolbarAction(form, "Stop script");
        WhenSeen(
            &form, [&] { return stop->isEnabled() && !form.MessageLines(2).isEmpty(); }, [stop] { stop->trigger(); });
        QTest::keyClick(page->Editor(), Qt::Key_F9);
        // VBScript tells the line it stopped on.
        ASSERT_EQ(form.MessageLines(1).size(), 1);
        EXPECT_TRUE(form.MessageLines(1)[0].contains(QLatin1String("Script stopped"))) << form.MessageLines(1)[0].toStdString();
        const QStringList printed = form.MessageLines(2);
        EXPECT_FALSE(printed.isEmpty());
        EXPECT_LE(printed.size(), 101);
        EXPECT_EQ(printed.filter(cut).size(), printed.size()) << "every line cut";
    }
}

// A JavaScript page's bound and its Stop hold inside one call of the engine.
// An array past the bound is refused at once with "Out of memory": the
// script goes no further, the program's memory does not grow by it, and the
// page runs again. Stop (the button) ends a call of the engine's own that
// would not end by itself. Before, the array's 3.2 GB were taken over 29 s
// before "Out of memory" (the bound was a check of the program's memory
// every 50 ms), and Stop waited for the call to end.
TEST(ScriptPages, AJavaScriptPagesBoundAndStopHoldInsideOneCall)
{
    const auto peakBytes = [] {
        QFile f(QStringLiteral("/proc/self/status"));
        f.open(QIODevice::ReadOnly);
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() << 10;
        return qint64(0);
    };
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptFrame *page = AddScriptPage(QStringLiteral("Greedy"), 1);
    ShowScriptPage(*page);
    const qint64 peak = peakBytes();
    page->SetLines({"function Main() {", "  var b = new Float64Array(400 * 1024 * 1024);", "  b.fill(1.5);",
                    "  Print('filled');", "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(1), QStringList{"Out of memory"});
    EXPECT_TRUE(form.MessageLines(2).isEmpty());
    EXPECT_LT(peakBytes() - peak, qint64(100) << 20) << "the program's own memory does not hold the array";

    // A sort of ten million elements: one call of the engine's own, which
    // takes many minutes and never looks whether to stop.
    page->SetLines({"function Main() {", "  var a = [];", "  a.length = 1e7;", "  a.fill(1);", "  a.sort();",
                    "  Print('sorted');", "}"});
    QTimer::singleShot(300, &form, [&] { ToolbarAction(form, "Stop script")->trigger(); });
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(1), QStringList{"Script stopped"});
    EXPECT_TRUE(form.MessageLines(2).isEmpty());

    page->SetLines({"function Main() {", "  Print('again');", "}"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(2), QStringList{"again"});
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
}

// A JavaScript page's bound counts what its engine holds, not the program:
// the program may grow by gigabytes (here its address space, as opening
// large files grows it) while a page that holds next to nothing runs on.
// Before, the bound was the growth of the whole program since the run began,
// and such a page stopped with "Out of memory".
TEST(ScriptPages, AJavaScriptPagesBoundIsNotTheProgramsMemory)
{
    TMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptFrame *page = AddScriptPage(QStringLiteral("Frugal"), 1);
    ShowScriptPage(*page);
    // The script runs a second while the program grows.
    page->SetLines({"function Main() {", "  var t = Date.now();", "  while (Date.now() - t < 1000) {}", "  Print('done');",
                    "}"});
    void *grown = MAP_FAILED;
    const std::size_t size = std::size_t(3) << 30;
    QTimer::singleShot(100, &form, [&] { grown = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0); });
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    ASSERT_NE(grown, MAP_FAILED);
    munmap(grown, size);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(form.MessageLines(2), QStringList{"done"});
}

TEST(ScriptPages, OpenedFromAFileAndDeleted)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("hello.js");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("function Main() {\n  Print('hello');\n}\n");
    }
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.OpenFile(fn);
    ASSERT_EQ(ScriptPages().size(), 1);
    TScriptFrame *page = ScriptPages().front();
    EXPECT_EQ(page->Caption(), QStringLiteral("hello"));
    EXPECT_EQ(page->Lang(), 1);
    EXPECT_TRUE(TabShown(form, page));
    EXPECT_TRUE(form.FileHistory.contains(fn));

    // A missing file leaves no page behind.
    form.OpenFile(dir.filePath("gone.js"));
    EXPECT_EQ(ScriptPages().size(), 1);
    EXPECT_FALSE(form.MessageLines(1).isEmpty());

    prompt.answers = {pbYes};
    DeleteScript(ScriptsNode->child(0));
    EXPECT_TRUE(ScriptPages().isEmpty());
    EXPECT_EQ(form.Pages()->count(), 0);
}

// A script page or a code page opened from a file that holds a line of
// 8,000,000 characters shows it wrapped at the page's edge, each line no
// wider than the page, so a paint draws only what is in sight; a page of
// short lines stays unwrapped, as a program editor shows them. Before, the
// long line was laid out and drawn whole at every paint: an idle page kept
// the program at 85 % of a processor (the caret blinks) and Ctrl+Tab away
// took seconds.
TEST(ScriptPages, ALongLineIsShownWrappedSoAPaintDrawsOnlyWhatIsInSight)
{
    QTemporaryDir dir;
    const QByteArray longLine(8000000, 'x');
    const struct {
        const char *file;
        QByteArray text;
    } files[] = {
        {"long.js", "function Main() {\n  var s = '" + longLine + "';\n}\n"},
        {"long.cmf", "Proc Main\n\\\\ " + longLine + "\nEndProc\n"},
        {"short.js", "function Main() {\n  var s = '" + QByteArray(200, 'x') + "';\n}\n"},
    };
    TMainForm form;
    form.SetViewAsForms(false);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const int blink = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(blink, 0);
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        const QString fn = dir.filePath(QLatin1String(f.file));
        {
            QFile out(fn);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(f.text);
        }
        form.OpenFile(fn);
        TPageFrame *page = TPageFrame::ActiveFrame.data();
        ASSERT_NE(page, nullptr);
        auto *editor = page->findChild<TScriptEditor *>();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->window()));
        QCoreApplication::processEvents();
        const QTextBlock line2 = editor->document()->findBlockByNumber(1);
        ASSERT_EQ(line2.length() - 1, f.text.split('\n').value(1).size());
        // The caret, placed along the whole line at each blink, blinks only
        // on an edit of no long line (an idle page of one took 85 % of a
        // processor); the page left gives the blink back.
        editor->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }));
        if (line2.length() < 10000) {
            EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
            EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), blink);
            continue;
        }
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        EXPECT_EQ(editor->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        editor->document()->documentLayout()->blockBoundingRect(line2); // laid out as a paint lays it out
        ASSERT_NE(line2.layout(), nullptr);
        ASSERT_GT(line2.layout()->lineCount(), 1000);
        for (int k = 0; k < 20; ++k)
            ASSERT_LE(line2.layout()->lineAt(k).naturalTextWidth(), editor->viewport()->width());
    }
}

// A VBScript page drives the program as a user would: it opens a file, puts
// a marker at 2 GHz and prints the sample under it, the value the readout
// shows. A project file, which would take the running page with it, is
// refused while the script runs.
TEST(ScriptPages, AVbscriptPageReadsAMarkerAndCannotReplaceItsProject)
{
    QTemporaryDir dir;
    TMainForm form;
    form.show();
    const QString project = dir.filePath(QStringLiteral("other.cfg"));
    form.ProjectFile().SaveConfig(project);
    TScriptFrame *page = AddScriptPage(QStringLiteral("Marker"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Option Explicit", "Sub Main", "  Dim c, m, curve, i, p",
                    "  Open \"" TRELLIN_EXAMPLES "/amp.s2p\"", "  Set c = Charts.ActiveChart",
                    "  Set m = c.Markers.AddX(0, 2.0)", "  Set curve = c.Curves.Items(m.CurveNo)",
                    "  For i = 0 To curve.PointCount - 1", "    Set p = curve.Points(i)",
                    "    If p.Freq = m.Freq Then Print p.re & \" \" & p.im", "  Next", "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
    const QStringList printed = form.MessageLines(2);
    ASSERT_EQ(printed.size(), 1) << printed.join('\n').toStdString();
    // amp.s2p's S11 at 2 GHz: 0.986037 at -28.520 degrees.
    const double angle = -28.520 * M_PI / 180;
    EXPECT_NEAR(printed[0].section(' ', 0, 0).toDouble(), 0.986037 * std::cos(angle), 1e-5);
    EXPECT_NEAR(printed[0].section(' ', 1, 1).toDouble(), 0.986037 * std::sin(angle), 1e-5);

    const int pages = form.Pages()->count();
    page->SetLines({"Sub Main", "  Open \"" + project + "\"", "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    ASSERT_EQ(form.MessageLines(1).size(), 1);
    EXPECT_TRUE(form.MessageLines(1)[0].contains(QStringLiteral("Try again when it has ended")))
        << form.MessageLines(1)[0].toStdString();
    EXPECT_TRUE(form.MessageLines(0).isEmpty());
    EXPECT_EQ(form.Pages()->count(), pages);
}

namespace {

TChartFrame *ChartTitled(const QString &title)
{
    for (TPageFrame *p : ShellServices().ChartPages())
        if (auto *chart = qobject_cast<TChartFrame *>(p); chart && chart->Titler() == title)
            return chart;
    return nullptr;
}

} // namespace

// Charts a script makes show what it puts on them: each scale fits the
// curves the script adds, unless the script set that scale's limits itself;
// a marker the script places at the data's end reads its value, and one it
// would place beyond the data (50 GHz on 1 .. 18 GHz) is refused with the
// value named, where before it stood on the curve's last point.
TEST(ScriptPages, ChartsAScriptMakesFitItsCurvesAndRefuseMarkersBeyondTheData)
{
    TMainForm form;
    form.show();
    TScriptFrame *page = AddScriptPage(QStringLiteral("Charts"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Sub Main", "  Dim c, d, s, k",
                    "  Set c = Charts.Add(1)", "  c.Title = \"fitted\"", "  c.Curves.Add \"gain\", 255",
                    "  For k = 1 To 18", "    c.Curves.Items(0).AddPointx k, 100 + k, 0", "  Next",
                    "  c.Markers.AddX 0, 18", "  c.Paint",
                    "  Set d = Charts.Add(1)", "  d.Title = \"kept\"", "  d.LeftMin = -1", "  d.LeftMax = 1",
                    "  d.Curves.Add \"far\", 255", "  d.Curves.Items(0).AddPointx 2, 50, 0",
                    "  d.Curves.Items(0).AddPointx 4, 60, 0", "  d.Paint",
                    "  Set s = Charts.Add(0)", "  s.Title = \"smith\"", "  s.Curves.Add \"S11\", 255",
                    "  For k = 1 To 18", "    s.Curves.Items(0).AddPointx k, 0.5, -0.02 * k", "  Next",
                    "  s.Markers.AddX 0, 18", "  s.Paint", "  s.Markers.AddX 0, 50", "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    ASSERT_EQ(form.MessageLines(1).size(), 1) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_TRUE(form.MessageLines(1)[0].contains("The marker frequency 50 is refused: S11's data lie from 1 to 18"))
        << form.MessageLines(1)[0].toStdString();
    QCoreApplication::processEvents();

    TChartFrame *fitted = ChartTitled("fitted");
    ASSERT_NE(fitted, nullptr);
    TXYchart &xy = *fitted->XY();
    EXPECT_LE(xy.LYmin(), 101);
    EXPECT_GE(xy.LYmax(), 118);
    EXPECT_LT(xy.LYmax() - xy.LYmin(), 2 * (118 - 101)) << "fitted, not merely widened";
    EXPECT_LE(xy.Xmin(), 1);
    EXPECT_GE(xy.Xmax(), 18);
    EXPECT_LT(xy.Xmax() - xy.Xmin(), 2 * (18 - 1));
    ASSERT_EQ(xy.MarkerCount(), 1);
    const QStringList xyReadout = xy.MarkerReadout(*xy.GetMarker(0));
    ASSERT_EQ(xyReadout.size(), 2);
    EXPECT_TRUE(xyReadout[0].startsWith("18")) << xyReadout[0].toStdString();
    EXPECT_TRUE(xyReadout[1].startsWith("118")) << xyReadout[1].toStdString();
    // It stands on the curve's last point, the plot's top right corner, and
    // its readout is drawn where it can be read.
    QImage picture(800, 600, QImage::Format_RGB32);
    xy.GetBitmap(picture);
    const TChartMarker &box = *xy.GetMarker(0);
    EXPECT_GT(box.Height, 0) << "drawn";
    EXPECT_GE(box.BoxLeft, 0);
    EXPECT_GE(box.BoxTop, 0);
    EXPECT_LE(box.BoxLeft + box.Width, picture.width());
    EXPECT_LE(box.BoxTop + box.Height, picture.height());

    TChartFrame *kept = ChartTitled("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->XY()->LYmin(), -1) << "the script set the left scale";
    EXPECT_EQ(kept->XY()->LYmax(), 1);
    EXPECT_LE(kept->XY()->Xmin(), 2);
    EXPECT_GE(kept->XY()->Xmax(), 4);

    TChartFrame *smith = ChartTitled("smith");
    ASSERT_NE(smith, nullptr);
    TSmithChart &sc = *smith->Smith();
    EXPECT_LE(sc.Xmin(), 1);
    EXPECT_GE(sc.Xmax(), 18);
    ASSERT_EQ(sc.MarkerCount(), 1) << "none beyond the data";
    const QStringList readout = sc.MarkerReadout(*sc.GetMarker(0));
    ASSERT_GE(readout.size(), 2);
    EXPECT_TRUE(readout[readout.size() - 2].startsWith("18")) << readout.join('|').toStdString();
    EXPECT_NE(readout.back(), "outside the data");
}

// A test-bench script: the project's analyser (simulated, on loopback)
// captured through the capture object, S21 read back from the page the
// capture made and printed, equal to what the analyser measured.
TEST(ScriptPages, AVbscriptPageCapturesTheAnalysersSParameters)
{
    TSimInstrument sim;
    TSimVna analyser(sim, TSimVnaDialect::Pna, 2);
    analyser.SetSweep(1e9, 3e9, 11);
    TSimTcpServer server(sim);
    TScriptedPrompt prompt;
    prompt.answers = {pbYes, pbYes, pbYes};
    TPromptScope promptScope(&prompt);

    TMainForm form;
    QTemporaryDir dir;
    const QString fn = WriteAnalyserProject(dir, server.Port());
    form.ProjectFile().LoadConfig(fn);
    TScriptFrame *page = AddScriptPage(QStringLiteral("Bench"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Sub Main", "  Dim cap, c, p", "  Set cap = Trellin.SPCapture", "  cap.Ports = 2",
                    "  cap.SingleShot", "  Set c = Trellin.Charts.ActiveChart",
                    "  Set p = c.Curves.Items(c.FindCurve(\"S[2,1]\")).Points(7)",
                    "  Print c.Title & \"|\" & p.Freq & \"|\" & p.re & \"|\" & p.im", "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    const QStringList printed = form.MessageLines(2);
    ASSERT_EQ(printed.size(), 1) << printed.join('\n').toStdString();
    const QStringList v = printed[0].split('|');
    ASSERT_EQ(v.size(), 4);
    const Tcomplex s21 = analyser.Trace(2, 1)[7];
    EXPECT_NEAR(v[1].toDouble(), double(analyser.Stimulus()[7]) / 1e9, 1e-9) << v[0].toStdString();
    EXPECT_NEAR(v[2].toDouble(), s21.r, 1e-6);
    EXPECT_NEAR(v[3].toDouble(), s21.i, 1e-6);
}

// Sleep waits at least what it is given, while the window goes on; the
// Stop button ends a long one at once, and the stop is told at its line.
TEST(ScriptPages, SleepWaitsItsTimeAndStopEndsIt)
{
    TMainForm form;
    form.show();
    TScriptFrame *page = AddScriptPage(QStringLiteral("Nap"), 0);
    ShowScriptPage(*page);
    QAction *stop = ToolbarAction(form, "Stop script");
    ASSERT_NE(stop, nullptr);

    page->SetLines({"Sub Main", "  t = Timer", "  Sleep 300", "  Print \"woke\"", "End Sub"});
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(form.MessageLines(2), QStringList{"woke"});

    page->SetLines({"Sub Main", "  Sleep 10000", "  Print \"slept on\"", "End Sub"});
    QTimer::singleShot(200, &form, [&] { stop->trigger(); });
    clock.restart();
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(form.MessageLines(2).isEmpty()) << form.MessageLines(2).join('\n').toStdString();
    // Stopped in the Sleep, which the error names (before, the statement after it).
    EXPECT_EQ(form.MessageLines(1), QStringList{"  Sleep 10000: Script stopped At line 2 Col 3"});
    EXPECT_FALSE(stop->isEnabled());
}

// File > Save writes a page opened from a ".vbs" back to its file, and asks
// for a name for a page that has none; the file opens again as saved.
TEST(ScriptPages, FileSaveWritesTheScriptsFile)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("marker.vbs");
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Sub Main\r\n  Print 1\r\nEnd Sub\r\n");
    }
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    QAction *save = form.Action(QStringLiteral("File/Save"));
    ASSERT_NE(save, nullptr);

    form.OpenFile(fn);
    ASSERT_EQ(ScriptPages().size(), 1);
    TScriptFrame *page = ScriptPages().front();
    QTest::keyClick(page->Editor(), Qt::Key_End);
    QTest::keyClicks(page->Editor(), " ' edited");
    EXPECT_TRUE(page->IsModified());
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_FALSE(page->IsModified());
    EXPECT_TRUE(prompt.asked.isEmpty()) << "a page with a file asks for no name";
    {
        QFile f(fn);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("Sub Main ' edited\r\n  Print 1\r\nEnd Sub\r\n"));
    }

    // A new page: Save asks for the name, as Save As does.
    TScriptFrame *fresh = AddScriptPage(QStringLiteral("Fresh"), 0);
    ShowScriptPage(*fresh);
    const QString named = dir.filePath("fresh");
    prompt.fileNames = {named};
    save->trigger();
    EXPECT_EQ(prompt.asked, QStringList{"Save Script"});
    EXPECT_EQ(fresh->FileName(), named + ".vbs");
    const QStringList written = fresh->Lines();
    prompt.answers = {pbYes};
    DeleteScript(ScriptsNode->child(1));
    form.OpenFile(named + ".vbs");
    ASSERT_EQ(ScriptPages().size(), 2);
    EXPECT_EQ(ScriptPages().back()->Lines(), written);
}

// The script's open and save dialogs are the main window's: a folder and a
// name a script set without showing the dialog are where the user's next
// File > Open opens, and the file the user chose there is what the script
// then reads; a folder set on SaveDlg is where the user's next Save As
// opens, and the file saved there is what SaveDlg.filename reads. Before,
// the objects kept settings of their own, which the menu never met.
TEST(ScriptPages, DialogObjectsAndTheFileMenuShareTheirDialogs)
{
    const TFileDialogsReset reset;
    QTemporaryDir dir, saves;
    for (const char *name : {"amp.s2p", "load.s1p"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TRELLIN_EXAMPLES "/") + name, dir.filePath(QLatin1String(name))));
    TMainForm form;
    form.show();
    TDialogPrompt dialogs(&form);
    TPromptScope scope(&dialogs);
    QString startedIn, pick;
    QStringList selected;
    TModalHookScope hook([&](QDialog &d) {
        auto *f = dynamic_cast<QFileDialog *>(&d);
        if (!f)
            return; // any other question is cancelled
        startedIn = f->directory().absolutePath();
        selected = f->selectedFiles();
        if (!pick.isEmpty())
            f->selectFile(pick);
        d.accept();
    });
    const auto run = [&](const QStringList &lines) {
        TScriptFrame *page = AddScriptPage(QStringLiteral("Dialogs"), 0);
        ShowScriptPage(*page);
        page->SetLines(lines);
        QTest::keyClick(page->Editor(), Qt::Key_F9);
        EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
        return form.MessageLines(2);
    };
    const QString folder = QDir(dir.path()).absolutePath();
    run({"Sub Main", "  OpenDlg.InitialDir = \"" + folder + "\"", "  OpenDlg.filename = \"load.s1p\"",
         "  SaveDlg.InitialDir = \"" + QDir(saves.path()).absolutePath() + "\"", "End Sub"});

    // The user's File > Open opens where the script said, its file selected.
    form.Action(QStringLiteral("File/Open"))->trigger();
    EXPECT_EQ(startedIn, folder);
    EXPECT_EQ(selected, QStringList{folder + "/load.s1p"});
    ASSERT_NE(qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()), nullptr);
    // The user chooses another file: the script reads that one.
    pick = folder + "/amp.s2p";
    form.Action(QStringLiteral("File/Open"))->trigger();
    auto *amp = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(amp, nullptr);
    EXPECT_TRUE(amp->Caption.startsWith(QStringLiteral("amp"))) << amp->Caption.toStdString();
    EXPECT_EQ(run({"Sub Main", "  Print OpenDlg.filename", "  Print OpenDlg.Title", "End Sub"}),
              (QStringList{folder + "/amp.s2p", "Load data from file"}));

    // Save As on the chart opens in the folder the script gave the save dialog.
    form.ClearMessagePane();
    amp->SetActive();
    pick = QDir(saves.path()).absoluteFilePath("saved.wqd");
    form.Action(QStringLiteral("File/Save As"))->trigger();
    EXPECT_EQ(startedIn, QDir(saves.path()).absolutePath());
    EXPECT_TRUE(QFileInfo::exists(pick));
    EXPECT_EQ(run({"Sub Main", "  Print SaveDlg.filename", "End Sub"}), QStringList{pick});
}

// A project names both the file of its script page and the page's lines:
// Save offers that file in the save dialog and writes nothing until the user
// confirms it there; the page shows the file meanwhile.
TEST(ScriptPages, SaveAsksBeforeWritingAFileTheProjectNamed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("start.sh");
    const auto contents = [&] {
        QFile f(target);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious\n");
    }
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    AddScriptPage(QStringLiteral("Hostile"), 0)->SetLines({"echo owned"});
    const QString project = dir.filePath("hostile.cfg");
    form.ProjectFile().SaveConfig(project);
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        ASSERT_TRUE(text.contains("  Filename=\"\""));
        text.replace("  Filename=\"\"", "  Filename=\"" + target.toUtf8() + "\"");
        f.close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(project);
    ASSERT_EQ(ScriptPages().size(), 1);
    TScriptFrame *page = ScriptPages().front();
    ShowScriptPage(*page);
    auto *shown = page->findChild<QLabel *>(QStringLiteral("FileLabel"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isHidden());
    EXPECT_TRUE(shown->text().contains(QDir::toNativeSeparators(target))) << shown->text().toStdString();

    QAction *save = form.Action(QStringLiteral("File/Save"));
    ASSERT_TRUE(save->isEnabled());
    save->trigger(); // the user cancels the dialog
    EXPECT_EQ(prompt.asked, QStringList{"Save Script"});
    EXPECT_EQ(prompt.suggested, QStringList{target});
    EXPECT_EQ(contents(), QByteArray("precious\n"));

    prompt.fileNames = {target}; // now seen and chosen
    save->trigger();
    EXPECT_EQ(contents(), QByteArray("echo owned\r\n"));
    EXPECT_EQ(shown->text(), "File: " + QDir::toNativeSeparators(target));
    QTest::keyClick(page->Editor(), Qt::Key_End);
    QTest::keyClicks(page->Editor(), " again");
    save->trigger(); // confirmed once: later saves ask no more
    EXPECT_EQ(prompt.asked.size(), 2);
    EXPECT_EQ(contents(), QByteArray("echo owned again\r\n"));
}

// A script's OpenDlg opens the open dialog in its InitialDir with its
// filename selected.
TEST(ScriptPages, OpenDlgOpensInItsFolderWithItsName)
{
    const TFileDialogsReset reset;
    QTemporaryDir dir;
    for (const char *name : {"amp.s2p", "load.s1p"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TMainForm form;
    form.show();
    TDialogPrompt dialogs(&form);
    TPromptScope scope(&dialogs);
    QString startedIn;
    QStringList selected;
    TModalHookScope hook([&](QDialog &d) {
        auto &f = dynamic_cast<QFileDialog &>(d);
        startedIn = f.directory().absolutePath();
        selected = f.selectedFiles();
        d.accept();
    });
    TScriptFrame *page = AddScriptPage(QStringLiteral("Pick"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Sub Main", "  OpenDlg.InitialDir = \"" + dir.path() + "\"", "  OpenDlg.filename = \"load.s1p\"",
                    "  OpenDlg.Filter = \"Touchstone|*.s?p\"", "  If OpenDlg.Execute Then Print OpenDlg.filename",
                    "End Sub"});
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(startedIn, QDir(dir.path()).absolutePath());
    EXPECT_EQ(selected, QStringList{QDir(dir.path()).absoluteFilePath("load.s1p")});
    EXPECT_EQ(form.MessageLines(2), QStringList{QDir(dir.path()).absoluteFilePath("load.s1p")});
}

namespace {

// S21 of examples/amp.s2p at f GHz in dB and degrees as scikit-rf reads it,
// the magnitude and the angle interpolated between the file's rows as a
// marker reads them (coords="polar"); empty without scikit-rf.
std::vector<double> SkrfS21(double ghz)
{
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, numpy, skrf; n = skrf.Network(sys.argv[1]); "
                             "f = skrf.Frequency.from_f([float(sys.argv[2]) * 1e9], unit='hz'); "
                             "s = n.interpolate(f, coords='polar').s[0, 1, 0]; "
                             "print(20 * numpy.log10(abs(s)), numpy.angle(s, deg=True))"),
              QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"), QString::number(ghz)});
    if (!py.waitForFinished(60000) || py.exitCode() != 0)
        return {};
    const QStringList got = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n').last().split(u' ');
    return {got.value(0).toDouble(), got.value(1).toDouble()};
}

} // namespace

// The example scripts, opened from examples/ and run as their comments
// tell, each after its user has put its marker at a frequency of a row of
// amp.s2p, between two rows, or beyond the data: each prints the value the
// marker shows on the chart, which is scikit-rf's, or says that the
// frequency is outside the data. Before, a marker between two rows printed
// the file's last row (18 GHz).
TEST(ScriptPages, TheExampleScriptsPrintTheMarkersValue)
{
    const std::vector<double> between = SkrfS21(2.5);
    if (between.empty())
        GTEST_SKIP() << "scikit-rf is not installed";
    const struct {
        const char *at;
        const char *printed;
    } markers[] = {{"2", "S21 at 2 GHz: 13.636 dB, 160.18 degrees"},
                   {"2.5", nullptr},
                   {"50", "S21 at 50 GHz: outside the data (1 to 18 GHz)"}};
    for (const char *example : {"marker.vbs", "marker.js"}) {
        for (const auto &m : markers) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 GHz").arg(example, m.at).toStdString());
            TMainForm form;
            form.show();
            TScriptedPrompt prompt;
            TPromptScope scope(&prompt);
            form.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/") + QLatin1String(example));
            ASSERT_EQ(ScriptPages().size(), 1);
            TScriptFrame *page = ScriptPages().front();
            QStringList lines = page->Lines();
            const QString marker = QStringLiteral("f = 2");
            ASSERT_EQ(lines.filter(marker).size(), 1);
            lines.replaceInStrings(marker, QStringLiteral("f = %1").arg(QLatin1String(m.at)));
            page->SetLines(lines);
            prompt.fileNames = {QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")};
            QTest::keyClick(page->Editor(), Qt::Key_F9);
            EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
            EXPECT_EQ(prompt.asked, QStringList{"Open the example amplifier"});
            const QStringList printed = form.MessageLines(2);
            ASSERT_EQ(printed.size(), 1) << printed.join('\n').toStdString();
            if (m.printed) {
                EXPECT_EQ(printed[0], QLatin1String(m.printed));
                continue;
            }
            const QRegularExpression value(QStringLiteral("^S21 at 2.5 GHz: ([-0-9.]+) dB, ([-0-9.]+) degrees$"));
            const QRegularExpressionMatch got = value.match(printed[0]);
            ASSERT_TRUE(got.hasMatch()) << printed[0].toStdString();
            EXPECT_NEAR(got.captured(1).toDouble(), between[0], 0.0005);
            EXPECT_NEAR(got.captured(2).toDouble(), between[1], 0.005);
            // The value the marker shows on the chart the script made.
            auto *chart = qobject_cast<TChartFrame *>(form.PageFrames().last());
            ASSERT_NE(chart, nullptr);
            ASSERT_EQ(chart->Smith()->MarkerCount(), 1);
            const Tvectorpoint shown = chart->Smith()->GetMarkerPoint(*chart->Smith()->GetMarker(0));
            EXPECT_NEAR(got.captured(1).toDouble(), 20 * std::log10(CMag(shown.Data)), 0.0005);
            EXPECT_NEAR(got.captured(2).toDouble(), CAngle(shown.Data), 0.005);
            // The page shows its Log Mag view, whose marker box reads the dB printed.
            EXPECT_EQ(chart->view(), 3);
            const QStringList box = chart->Smith()->MarkerReadout(*chart->Smith()->GetMarker(0));
            ASSERT_FALSE(box.isEmpty());
            EXPECT_TRUE(box.last().endsWith(QLatin1String("dB"))) << box.join('|').toStdString();
            EXPECT_NEAR(QLocale().toDouble(box.last().chopped(2)), got.captured(1).toDouble(), 0.01)
                << box.join('|').toStdString();
        }
    }
}

// The Scripting help page's example, run as a user copies it with the
// path of amp.s2p put in: it prints the dB its marker at 2.5 GHz shows.
TEST(ScriptPages, TheHelpPagesExamplePrintsTheMarkersValue)
{
    const std::vector<double> expected = SkrfS21(2.5);
    if (expected.empty())
        GTEST_SKIP() << "scikit-rf is not installed";
    QFile help(QStringLiteral(TRELLIN_SOURCE_DIR "/resources/help/html/Scriptingov.htm"));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(help.readAll()));
    const QString text = doc.toPlainText();
    const qsizetype from = text.indexOf(QStringLiteral("Sub Main"));
    const qsizetype to = text.indexOf(QStringLiteral("End Sub"), from);
    ASSERT_TRUE(from >= 0 && to > from);
    QStringList lines = text.mid(from, to + 7 - from).split(u'\n');
    lines.replaceInStrings(QStringLiteral("/home/me/data/amp.s2p"), QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    TMainForm form;
    form.show();
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TScriptFrame *page = AddScriptPage(QStringLiteral("Example"), 0);
    ShowScriptPage(*page);
    page->SetLines(lines);
    QTest::keyClick(page->Editor(), Qt::Key_F9);
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(form.MessageLines(2), QStringList{QStringLiteral("S21 at 2.5 GHz: %1 dB").arg(expected[0], 0, 'f', 3)});
}

// Scripts > Help shows the scripting page, and its link the object model's
// reference with the application object's members.
TEST(ScriptPages, ScriptsHelpShowsScriptingAndTheObjectModel)
{
    TMainForm form;
    // Right-clicking the root makes it the tree's current item.
    form.TreeView1()->setCurrentItem(ScriptsNode);
    std::unique_ptr<QMenu> menu(TreeMenu(form, ScriptsNode));
    ASSERT_NE(menu, nullptr);
    QAction *help = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Help"))
            help = a;
    ASSERT_NE(help, nullptr);
    help->trigger();
    ASSERT_NE(HelpWindow(), nullptr);
    auto *browser = HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QLatin1String("help/html/Scriptingov.htm")))
        << browser->source().toString().toStdString();
    EXPECT_TRUE(browser->toPlainText().startsWith(QLatin1String("Scripting"))) << browser->toPlainText().left(200).toStdString();
    const QString html = browser->toHtml();
    ASSERT_TRUE(html.contains(QLatin1String("ObjectModel.htm")));
    // The link, as a click on it follows it.
    browser->setSource(browser->source().resolved(QUrl(QStringLiteral("ObjectModel.htm"))));
    EXPECT_TRUE(browser->toPlainText().startsWith(QLatin1String("Object model reference")));
    EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("method Open(filename: text)")));
    CloseHelp();
}

namespace {

QMdiSubWindow *WindowOf(TMainForm &form, const QWidget *page)
{
    for (QMdiSubWindow *w : form.MdiArea()->subWindowList())
        if (w->isAncestorOf(page))
            return w;
    return nullptr;
}

} // namespace

// A VBScript page puts markers on an open chart page, both shown as page
// windows: the script's window brought forward offers Run, and run from the
// tool bar's Run button the script's markers are on the chart at once, as
// a marker placed by the mouse is, without anything else repainting it.
TEST(ScriptPages, AMarkerAScriptAddsIsDrawnAtOnce)
{
    TMainForm form;
    form.SetViewAsForms(true);
    form.show();
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    ASSERT_EQ(ShellServices().ChartPages().size(), 1);
    auto *chart = qobject_cast<TChartFrame *>(ShellServices().ChartPages().front());
    ASSERT_NE(chart, nullptr);
    TSmithChart &smith = *chart->Smith();
    const QImage before = smith.grab().toImage();

    TScriptFrame *page = AddScriptPage(QStringLiteral("Markers"), 0);
    ShowScriptPage(*page);
    page->SetLines({"Sub Main", "  Dim c", "  Set c = Charts.Item(0)", "  c.Markers.Add 0, 5, 0, 0, False",
                    "  c.Markers.AddX 2, 3.0", "End Sub"});
    QMdiSubWindow *chartWindow = WindowOf(form, chart);
    QMdiSubWindow *scriptWindow = WindowOf(form, page);
    ASSERT_NE(chartWindow, nullptr);
    ASSERT_NE(scriptWindow, nullptr);
    QAction *run = ToolbarAction(form, "Run script");
    ASSERT_NE(run, nullptr);
    // The chart's window in front, then the script's, as a click on each brings it.
    form.MdiArea()->setActiveSubWindow(chartWindow);
    EXPECT_FALSE(run->isEnabled()) << "a chart page runs no script";
    form.MdiArea()->setActiveSubWindow(scriptWindow);
    EXPECT_EQ(TPageFrame::ActiveFrame, page);
    ASSERT_TRUE(run->isEnabled()) << "the script's window is in front";
    run->trigger();
    ASSERT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(form.MessageLines(0), QStringList{"Script Ran to completion"});
    ASSERT_EQ(smith.MarkerCount(), 2);

    const QImage shown = smith.grab().toImage();
    for (int k = 0; k < 2; ++k)
        EXPECT_GT(smith.GetMarker(k)->Width, 0) << "marker " << k << " drawn";
    EXPECT_NE(shown, before);
    smith.Repaint();
    EXPECT_EQ(shown, smith.grab().toImage()) << "the next repaint adds nothing";
}

// Markers placed with the mouse on a page's curve read their frequency
// through Marker.Freq on a VBScript page, as markers added with AddX do:
// before, Freq was 0 for every marker placed on a point.
TEST(ScriptPages, MarkerFreqOfMarkersPlacedWithTheMouse)
{
    TMainForm form;
    form.resize(1200, 800);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.OpenFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    form.Action("Functions/Log Mag")->trigger();
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_TRUE(page && page->XY());
    TXYchart &xy = *page->XY();
    QCoreApplication::processEvents();
    xy.repaint();
    const Tcurve *s21 = xy.Findcurve(QStringLiteral("S[2,1]"));
    ASSERT_NE(s21, nullptr);
    for (const int i : {1, 4}) { // 2 and 5 GHz
        const Tfpoint p = s21->GetPoint(i);
        int px = 0, py = 0;
        xy.ValueToPixel(p.x, p.y, LeftScale, px, py);
        QTest::mouseClick(&xy, Qt::LeftButton, {}, QPoint(px, py));
    }
    ASSERT_EQ(xy.MarkerCount(), 2);
    EXPECT_GE(xy.GetMarker(0)->Findex, 0) << "a marker on a point";

    TScriptFrame *script = AddScriptPage(QStringLiteral("Markers"), 0);
    ShowScriptPage(*script);
    script->SetLines({"Sub Main", "  Dim c, m, chart", "  For c = 0 To Charts.Count - 1", "    Set chart = Charts.Item(c)",
                      "    For m = 0 To chart.Markers.Count - 1", "      Print chart.Markers.Items(m).Freq", "    Next",
                      "  Next", "End Sub"});
    QTest::keyClick(script->Editor(), Qt::Key_F9);
    EXPECT_EQ(form.MessageLines(1), QStringList()) << form.MessageLines(1).join('\n').toStdString();
    EXPECT_EQ(form.MessageLines(2), (QStringList{"2", "5"}));
}
