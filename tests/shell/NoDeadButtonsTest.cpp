// The chart tool bar and the Edit menu follow the page in front: with no
// page open nothing that would do nothing is offered, the toggles show what
// the page shows, and the project tree points at the page shown.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "chartpages/FileOpen.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

// The ten buttons a user found enabled and idle with no page open.
const char *const ChartButtons[] = {"Coloured traces",  "Trace markers on/off", "Auto rescale Left axis",
                                    "Auto rescale right axis", "Auto Rescale X axis", "Log Y scales",
                                    "Clear all markers", "Edit comments", "3D view", "3D surface"};

QAction *Button(TMainForm &form, const char *hint)
{
    QAction *a = form.Action(QStringLiteral("ChartToolBar/") + QString::fromLatin1(hint));
    EXPECT_NE(a, nullptr) << hint;
    return a;
}

QString TreeCurrent(TMainForm &form)
{
    const QTreeWidgetItem *item = form.Project().Tree()->currentItem();
    return item ? item->text(0) : QString();
}

} // namespace

TEST(NoDeadButtons, CloseAllLeavesNoChartButtonOrSelectAllEnabled)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    ASSERT_NE(Active(), nullptr);
    for (const char *hint : ChartButtons) {
        // Log Y scales acts on XY pages only and says so.
        if (QLatin1String(hint) == QLatin1String("Log Y scales")) {
            EXPECT_FALSE(Button(form, hint)->isEnabled());
            EXPECT_TRUE(Button(form, hint)->toolTip().contains("XY chart page"));
        } else if (QLatin1String(hint) == QLatin1String("Auto rescale right axis")) {
            // A Smith page shows no right axis until asked to.
            EXPECT_FALSE(Button(form, hint)->isEnabled());
            EXPECT_TRUE(Button(form, hint)->toolTip().contains("right axis shown"));
        } else {
            EXPECT_TRUE(Button(form, hint)->isEnabled()) << hint;
        }
    }
    form.Edit1Click();
    EXPECT_TRUE(form.Action("Edit/Select All")->isEnabled());
    // The 3-D view switched on for this page.
    Button(form, "3D view")->trigger();
    ASSERT_TRUE(Active()->Smith()->Show3D());

    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    ASSERT_EQ(form.Pages()->count(), 0);
    for (const char *hint : ChartButtons) {
        QAction *a = Button(form, hint);
        EXPECT_FALSE(a->isEnabled()) << hint;
        EXPECT_FALSE(a->isChecked()) << hint;
        EXPECT_TRUE(a->toolTip().contains("needs a chart page")) << hint;
        // Pressed all the same (a shortcut, a script), it changes nothing and raises nothing.
        a->trigger();
        EXPECT_FALSE(a->isChecked()) << hint;
    }
    emit form.findChild<QMenu *>("Edit")->aboutToShow();
    EXPECT_FALSE(form.Action("Edit/Select All")->isEnabled());
    // Nothing to print either.
    for (const char *name : {"File/Print", "SystemToolBar/Print Chart", "File/Page Setup"})
        EXPECT_FALSE(form.Action(name)->isEnabled()) << name;
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

TEST(NoDeadButtons, The3DButtonAndTheTreeFollowThePageTab)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_NE(amp, nullptr);
    Button(form, "3D view")->trigger();
    ASSERT_TRUE(amp->Smith()->Show3D());
    EXPECT_TRUE(Button(form, "3D view")->isChecked());
    EXPECT_EQ(TreeCurrent(form), "amp");

    // A page shown in 2-D: the button stands up, Log Y scales is offered.
    TChartFrame *flat = AddChart("flat", gtXY);
    ASSERT_EQ(Active(), flat);
    EXPECT_FALSE(Button(form, "3D view")->isChecked());
    EXPECT_TRUE(Button(form, "Log Y scales")->isEnabled());
    EXPECT_EQ(TreeCurrent(form), "flat");

    // Back on the first page by its tab.
    form.Pages()->setCurrentIndex(0);
    ASSERT_EQ(Active(), amp);
    EXPECT_TRUE(Button(form, "3D view")->isChecked());
    EXPECT_FALSE(Button(form, "Log Y scales")->isEnabled());
    EXPECT_EQ(TreeCurrent(form), "amp");
    form.Pages()->setCurrentIndex(1);
    EXPECT_EQ(TreeCurrent(form), "flat");
    EXPECT_FALSE(Button(form, "3D view")->isChecked());
}

namespace {

// Every command a user can reach in the menus and tool bars, by the path a
// user follows ("File/Save", "Standard/Save chart data to file"), each menu
// shown first as a user opens it; with the state each is offered in.
QStringList EnabledCommands(TMainForm &form)
{
    QStringList out;
    std::function<void(QMenu *, const QString &)> walk = [&](QMenu *menu, const QString &path) {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString name = path + "/" + a->text().remove('&');
            // The files used last (their paths) depend on what ran before.
            if (name.startsWith("File//"))
                continue;
            if (a->menu()) {
                // A greyed submenu does not open: nothing in it is offered.
                if (a->isEnabled())
                    walk(a->menu(), name);
            }
            else if (a->isEnabled())
                out << name;
        }
    };
    for (QAction *top : form.menuBar()->actions())
        if (top->menu() && top->isEnabled())
            walk(top->menu(), top->text().remove('&'));
    for (QToolBar *bar : form.findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && !bar->widgetForAction(a)->inherits("QComboBox") && a->isEnabled())
                out << bar->windowTitle().remove('&') + "/" + a->text();
    return out;
}

} // namespace

// What a user finds offered once every page is closed: the commands that
// make or open something, the project, the panes, the options and help; the
// page commands (Save, Close, Print, step to the next page) and the capture
// buttons with no instrument in the box are greyed and say why, and pressed
// all the same they do nothing.
TEST(NoDeadButtons, WithNoPageOnlyCommandsThatNeedNoneAreOffered)
{
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const QStringList offered{
        "File/New/Grid Chart", "File/New/Vector Chart", "File/New/S-Parameter Set", "File/New/Script",
        "File/New/Schematic", "File/New/Component", "File/New/Geometry", "File/Open", "File/Open Merged",
        "File/Open Search", "File/Close all", "File/Save Project", "File/Exit",
        "View/Project Pane", "View/Message Pane", "View/Toolbars/Standard", "View/Toolbars/Chart Settings",
        "View/Toolbars/Tools", "View/Toolbars/Capture", "View/Toolbars/Schematic", "View/View as forms",
        "View/View as tabs",
        // The tools that need no page: load pull, the MDIF builder, mixed mode, the eye diagram, the window plot.
        "Tools/Load Pull", "Tools/Mdif builder", "Tools/Signal Integrity/Mixed Mode",
        "Tools/Signal Integrity/Eye Diagrams", "Tools/Window Plot", "Capture/Multiport S-parameters",
        "Capture/Timed Measurements",
        "Options/Default chart settings", "Options/Misc Settings", "Options/File Import/Export",
        "Options/System setup", "Options/Remote log", "Help/Contents", "Help/About...",
        "Standard/Create new file", "Standard/Open File", "Standard/Help contents",
        // Mixed mode lists the project's networks, with an import when there are none.
        "Tools/Load Pull", "Tools/Mixed mode S-parameters"};
    // A new start, no page yet.
    EXPECT_EQ(EnabledCommands(form).join("\n").toStdString(), offered.join("\n").toStdString());
    EXPECT_EQ(form.Action("ToolsToolBar/Ref Plane")->toolTip(), "Ref Plane (needs a Smith chart page in front)");

    OpenDataFile(Example("amp.s2p"));
    ASSERT_NE(Active(), nullptr);
    const QStringList pageCommands{"File/Save As",     "File/Close",
                                   "File/Print All",      "File/Print Preview", "Window/Close",
                                   "Standard/Force resimulate"};
    const QStringList withPage = EnabledCommands(form);
    for (const QString &c : pageCommands)
        EXPECT_TRUE(withPage.contains(c)) << c.toStdString();
    // The page is as its file holds it: Save waits for a change, and says so.
    for (const char *c : {"File/Save", "Standard/Save chart data to file"})
        EXPECT_FALSE(withPage.contains(c)) << c;
    EXPECT_EQ(form.Action("File/Save")->statusTip(), "Save has nothing to save: the page has no unsaved changes");
    EXPECT_FALSE(withPage.contains("Window/Next Page")) << "one page: nowhere to step to";

    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    ASSERT_EQ(form.Pages()->count(), 0);
    prompt.asked.clear();
    // Every page closed: the same as at the start.
    EXPECT_EQ(EnabledCommands(form).join("\n").toStdString(), offered.join("\n").toStdString());

    // Each greyed page command says why; pressed anyway (a shortcut), nothing happens.
    const struct {
        const char *path, *action, *why;
    } greyed[] = {{"File/Save", "File/Save", "Save needs a chart, script, code, geometry or schematic page"},
                  {"File/Save As", "File/Save As", "Save As needs a chart, script, code, geometry or schematic page"},
                  {"File/Close", "File/Close", "Close needs a page"},
                  {"File/Print All", "File/Print All", "Print All needs a page"},
                  {"File/Print Preview", "File/Print Preview", "Print Preview needs a chart or a schematic"},
                  {"Window/Next Page", "Window/Next Page", "Next Page needs two pages"}};
    for (const auto &g : greyed) {
        QAction *a = form.Action(g.action);
        ASSERT_NE(a, nullptr) << g.action;
        EXPECT_FALSE(a->isEnabled()) << g.action;
        EXPECT_TRUE(a->statusTip().startsWith(g.why)) << a->statusTip().toStdString();
        a->trigger();
    }
    QAction *save = form.Action("SystemToolBar/Save chart data to file");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), "Save chart data to file (needs a chart page)");
    save->trigger();
    EXPECT_EQ(form.Action("SystemToolBar/Force resimulate")->toolTip(),
              "Force resimulate (needs a chart in the project)");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
    EXPECT_TRUE(prompt.asked.isEmpty()) << prompt.asked.join("|").toStdString();
    EXPECT_TRUE(form.MessageLines(1).isEmpty()) << form.MessageLines(1).join("|").toStdString();
    EXPECT_EQ(form.Pages()->count(), 0);

    // With "No instrument" in the capture box its buttons wait for one.
    auto *box = form.findChild<QComboBox *>("InstrumentBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), "No instrument");
    for (const char *name : {"Start repetitive live trace capture", "Stop live trace", "Single Shot",
                             "Capture selected measurement", "Trace selector"}) {
        QAction *a = form.Action(QStringLiteral("CaptureToolBar/") + name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
        if (QLatin1String(name) != QLatin1String("Stop live trace")) {
            EXPECT_TRUE(a->toolTip().endsWith("(needs an instrument chosen in the box)")) << a->toolTip().toStdString();
        }
    }

    // A page again: its commands come back with their plain tips; Save
    // once the page has something to save.
    OpenDataFile(Example("amp.s2p"));
    ASSERT_NE(Active(), nullptr);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), "Save chart data to file (has nothing to save: the page has no unsaved changes)");
    Active()->SetModified(true);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(save->toolTip(), "Save chart data to file");
    EXPECT_TRUE(form.Action("File/Save")->isEnabled());
    EXPECT_TRUE(form.Action("File/Save")->statusTip().isEmpty());
}

namespace {

int TabsShown(TMainForm &form)
{
    int shown = 0;
    for (int i = 0; i < form.Pages()->count(); ++i)
        shown += form.Pages()->isTabVisible(i) ? 1 : 0;
    return shown;
}

} // namespace

// After Close all, whatever the project held (a new schematic; a project
// with a chart and a schematic read again), only what needs no page is
// offered, as at a new start; and a project whose only page is a schematic
// kept with its tab hidden comes back offering nothing that acts on a page
// in front, since none is.
TEST(NoDeadButtons, CloseAllAndAHiddenSchematicLeaveNoPageCommand)
{
    QTemporaryDir dir;
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // "New Schematic" asks for a name: the one offered is taken.
    TModalHookScope named([](QDialog &d) { d.accept(); });
    const QStringList atStart = EnabledCommands(form);

    // File > New > Schematic, then Close all.
    form.Action("New/Schematic")->trigger();
    ASSERT_GT(TabsShown(form), 0);
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    EXPECT_EQ(EnabledCommands(form).join("\n").toStdString(), atStart.join("\n").toStdString());
    for (QAction *a : form.SchematicToolbar->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->text().toStdString();

    // A project with a chart and a schematic, saved, read again, then Close all.
    OpenDataFile(Example("amp.s2p"));
    form.Action("New/Schematic")->trigger();
    const QString both = dir.filePath("both.cfg");
    ASSERT_TRUE(form.ProjectFile().SaveConfig(both));
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    form.ProjectFile().LoadConfig(both);
    ASSERT_FALSE(form.Project().Charts().isEmpty());
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(EnabledCommands(form).join("\n").toStdString(), atStart.join("\n").toStdString());

    // A project whose only page is a schematic with its tab closed.
    form.Action("New/Schematic")->trigger();
    ASSERT_EQ(TabsShown(form), 1);
    form.Action("File/Close")->trigger(); // a schematic's tab is hidden, the page stays in the project
    ASSERT_EQ(TabsShown(form), 0);
    ASSERT_FALSE(form.Project().Schematics().isEmpty());
    const QString only = dir.filePath("schematic.cfg");
    ASSERT_TRUE(form.ProjectFile().SaveConfig(only));
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    form.ProjectFile().LoadConfig(only);
    QCoreApplication::processEvents();
    ASSERT_FALSE(form.Project().Schematics().isEmpty());
    // Left closed, it comes back closed.
    ASSERT_EQ(TabsShown(form), 0);
    const QStringList offered = EnabledCommands(form);
    for (const char *c : {"File/Close", "File/Save As", "File/Page Setup", "File/Print", "File/Print All",
                          "Window/Close", "Standard/Print Chart"})
        EXPECT_FALSE(offered.contains(c)) << c;
    prompt.shown.clear();
    form.Action("File/Print All")->trigger();
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
    // No schematic in front: no schematic tools on show.
    EXPECT_TRUE(form.SchematicToolbar->isHidden());

    // A project whose only page is a schematic in front when saved: it comes
    // back in front, with its tools and the page commands, as it was left.
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    form.Action("New/Schematic")->trigger();
    ASSERT_EQ(TabsShown(form), 1);
    const QStringList leftWith = EnabledCommands(form);
    const QString shown = dir.filePath("shown.cfg");
    ASSERT_TRUE(form.ProjectFile().SaveConfig(shown));
    prompt.answers = {pbYes};
    form.Action("File/Close all")->trigger();
    form.ProjectFile().LoadConfig(shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(TabsShown(form), 1);
    ASSERT_NE(TPageFrame::ActiveFrame, nullptr);
    EXPECT_EQ(TPageFrame::ActiveFrame->Kind(), ptschem);
    EXPECT_FALSE(form.SchematicToolbar->isHidden());
    EXPECT_EQ(EnabledCommands(form).join("\n").toStdString(), leftWith.join("\n").toStdString());
    for (const char *c : {"File/Close", "File/Save As", "File/Page Setup", "File/Print", "File/Print All",
                          "File/Print Preview", "Window/Close"})
        EXPECT_TRUE(leftWith.contains(c)) << c;
}

// Each tool is offered exactly when it can act, with no page, a Smith page or
// an XY page in front; a greyed one says what it waits for; the eye diagram
// opens from the menu with no page at all.
TEST(NoDeadButtons, EachToolIsOfferedWhenItCanAct)
{
    TMainForm form;
    form.SetViewAsForms(false);
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const char *const smithTools[] = {"Tools/Re-Normalise", "Tools/Ref Plane", "Tools/Stab Circles",
                                      "Tools/Gain Circles", "Tools/Noise Circles", "Signal Integrity/TDR Analyser",
                                      "ToolsToolBar/Normalize", "ToolsToolBar/Ref Plane",
                                      "ToolsToolBar/Stability Circles", "ToolsToolBar/Gain Circles",
                                      "ToolsToolBar/Noise circles"};
    const char *const chartTools[] = {"Tools/Excel Output", "ToolsToolBar/Excel output"};
    // Load Pull shows the data set it holds, or says how to get one.
    const char *const anyTime[] = {"Tools/Load Pull", "ToolsToolBar/Load Pull", "Tools/Mdif builder",
                                   "Signal Integrity/Mixed Mode",
                                   "Signal Integrity/Eye Diagrams", "Tools/Window Plot",
                                   "ToolsToolBar/Mixed mode S-parameters"};
    auto check = [&](bool smith, bool chart) {
        emit form.findChild<QMenu *>("Tools")->aboutToShow();
        EXPECT_TRUE(form.Action("Tools")->isEnabled());
        for (const char *c : smithTools) {
            QAction *a = form.Action(c);
            ASSERT_NE(a, nullptr) << c;
            EXPECT_EQ(a->isEnabled(), smith) << c;
            if (!smith) {
                EXPECT_TRUE(a->statusTip().contains("needs a Smith chart page")) << c << " " << a->statusTip().toStdString();
            }
        }
        for (const char *c : chartTools) {
            EXPECT_EQ(form.Action(c)->isEnabled(), chart) << c;
            if (!chart) {
                EXPECT_TRUE(form.Action(c)->statusTip().contains("needs a chart page")) << c;
            }
        }
        for (const char *c : anyTime)
            EXPECT_TRUE(form.Action(c)->isEnabled()) << c;
        const QMenu *statistics = form.findChild<QMenu *>("Statistics");
        ASSERT_NE(statistics, nullptr);
        EXPECT_EQ(statistics->isEnabled(), chart && !smith);
    };
    {
        SCOPED_TRACE("no page");
        check(false, false);
        // The eye diagram needs no page: it opens from the menu.
        QStringList shown;
        TModalHookScope hook([&](QDialog &d) {
            shown << d.windowTitle();
            d.reject();
        });
        form.Action("Signal Integrity/Eye Diagrams")->trigger();
        EXPECT_EQ(shown, QStringList{"Eye Diagram"});
        // Greyed, pressed all the same (a shortcut), nothing happens.
        form.Action("Tools/Re-Normalise")->trigger();
        EXPECT_EQ(shown, QStringList{"Eye Diagram"});
    }
    {
        SCOPED_TRACE("Smith page");
        OpenDataFile(Example("amp.s2p"));
        ASSERT_NE(Active(), nullptr);
        check(true, true);
    }
    {
        SCOPED_TRACE("XY page");
        AddChart("flat", gtXY);
        check(false, true);
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}
