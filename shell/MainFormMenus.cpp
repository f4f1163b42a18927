// The main window's menus, toolbars and status bar, and the enabling of
// commands by the kind of the active page.
#include "shell/MainForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/ChartPageKind.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "shell/ChartDialogButtons.h"
#include "ui/HelpTopics.h"
#include "shell/AboutForm.h"
#include "shell/ShellGlobals.h"
#include "ui/ImgComboBox.h"
#include "ui/ShellIcons.h"

#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {

// Commands that later subsystems connect stay disabled until they do.
const char *const HasCommand = "trellinCommand";

// The gate for enabling a command by page state. An action without the mark reads an invalid
// property, which converts to false, so it stays grey even when enabled is true.
void SetCommandEnabled(QAction *a, bool enabled)
{
    a->setEnabled(enabled && a->property(HasCommand).toBool());
}

// Offers the command at path, or greys it: greyed, its status tip says why
// after its name, and a tool bar button's tool tip too.
void Offer(QAction *a, const char *path, bool offered, const char *why)
{
    // Action() gives null for an unknown name, and the tables of commands pass its result straight
    // in.
    if (!a)
        return;
    SetCommandEnabled(a, offered);
    const QString name = QString(a->text()).remove(QLatin1Char('&'));
    const QString reason = QString::fromLatin1(why);
    // The path only tells a tool bar button from a menu entry. With the reason "needs a page", the
    // button "Print Chart" gets the tool tip "Print Chart (needs a page)", and the entry "&Print"
    // the status tip "Print needs a page". Reasons are therefore worded to follow the command's
    // name.
    if (QByteArrayView(path).contains("ToolBar/"))
        a->setToolTip(offered ? name : name + QStringLiteral(" (") + reason + QLatin1Char(')'));
    a->setStatusTip(offered ? QString() : name + QLatin1Char(' ') + reason);
}

// A disabled menu entry gets no hover of its own, so its status tip (why it
// is disabled) would never show: the entry under the pointer tells it, in a
// menu or on the menu bar (where a greyed menu also shows it as a tool tip).
class TDisabledTips : public QObject {
public:
    using QObject::QObject;
    // Finds the action under the pointer and, if it is disabled and has a status tip, shows that
    // tip. One filter serves menus and the menu bar; other watched objects pass straight through.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        auto *bar = qobject_cast<QMenuBar *>(watched);
        if ((menu || bar) && (e->type() == QEvent::MouseMove || e->type() == QEvent::ToolTip)) {
            auto *widget = static_cast<QWidget *>(watched);
            // Both positions are in the watched widget's own coordinates, as actionAt expects. The
            // event's type decides which cast is valid, so it must be tested before either one.
            const QPoint at = e->type() == QEvent::ToolTip ? static_cast<QHelpEvent *>(e)->pos()
                                                           : static_cast<QMouseEvent *>(e)->position().toPoint();
            const QAction *a = menu ? menu->actionAt(at) : bar->actionAt(at);
            if (a && !a->isEnabled() && !a->statusTip().isEmpty()) {
                if (e->type() == QEvent::ToolTip) {
                    // Only the menu bar shows a tool tip. Returning true ends the event there, so
                    // that the default handling does not follow and replace or hide the tip.
                    if (bar) {
                        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), a->statusTip(), widget);
                        return true;
                    }
                } else {
                    // The event goes to the parent because a popup menu is a window of its own,
                    // and a status tip stops climbing at a window. From the parent it can reach
                    // the main window, which shows it in the status bar.
                    QStatusTipEvent tip(a->statusTip());
                    QCoreApplication::sendEvent(widget->parentWidget() ? widget->parentWidget() : widget, &tip);
                }
            }
        }
        // Mouse moves are only observed and still reach the menu, which needs them for its own
        // highlighting.
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

// Creates a menu entry and registers it under its menu's title and its own name, both without "&":
// "Save &As" in "&File" becomes "File/Save As". In a submenu only the innermost title counts, as
// in "New/Script". Without a command the entry starts grey, until something connects one and marks
// it. The action is returned so that the caller can add a shortcut or a check.
QAction *TMainForm::AddAction(QMenu *menu, const QString &name, std::function<void()> command)
{
    // Set up before it joins the menu, which would hear of each change.
    auto *a = new QAction(name, menu);
    // A second action with the same menu title and name would replace the first in the map, and
    // Action() would no longer find the first, so the pairs have to be unique.
    FActions.insert(menu->title().remove(QLatin1Char('&')) + QLatin1Char('/') + QString(name).remove(QLatin1Char('&')), a);
    // Marked only where there is a command: no mark reads as none, and a
    // dynamic property costs a change event for each action of the window.
    if (command) {
        a->setProperty(HasCommand, true);
        connect(a, &QAction::triggered, this, std::move(command));
    } else {
        a->setEnabled(false);
    }
    menu->addAction(a);
    return a;
}

QAction *TMainForm::AddButton(QToolBar *bar, const QString &hint, const QString &glyph, std::function<void()> command)
{
    QAction *a = NewButton(bar, hint, glyph, std::move(command));
    bar->addAction(a);
    return a;
}

// Makes and registers the button without putting it on the bar, which lets the schematic bar hold
// its buttons back; AddButton adds it at once. The bar owns the action either way.
QAction *TMainForm::NewButton(QToolBar *bar, const QString &hint, const QString &glyph, std::function<void()> command)
{
    // Built once, at the first call, and looked up by the bar's object name, which must therefore
    // be set before its buttons are made. A bar not listed here gets a default, invalid colour.
    static const QMap<QString, QColor> tiles{{"ChartToolBar", QColor(0x2E, 0x6D, 0xB4)},
                                             {"ToolsToolBar", QColor(0x3A, 0x8A, 0x4E)},
                                             {"SystemToolBar", QColor(0x5A, 0x5F, 0x6B)},
                                             {"CaptureToolBar", QColor(0xB4, 0x52, 0x2E)},
                                             {"SchematicToolbar", QColor(0x7A, 0x4B, 0xA8)}};
    auto *a = new QAction(GlyphIcon(glyph, tiles.value(bar->objectName())), hint, bar);
    a->setToolTip(hint);
    // The hint serves as text, tool tip and key, so changing its wording also changes the name by
    // which other code finds the button.
    FActions.insert(bar->objectName() + QLatin1Char('/') + hint, a);
    if (command) {
        a->setProperty(HasCommand, true);
        connect(a, &QAction::triggered, this, std::move(command));
    } else {
        a->setEnabled(false);
    }
    return a;
}

// The name must match exactly, case and spaces included: "Auto rescale Left axis" and "Auto
// Rescale X axis" differ in more than the axis. An unknown name gives null.
QAction *TMainForm::Action(const QString &name) const
{
    return FActions.value(name, nullptr);
}

// Has to run before BuildToolbars, which looks up the Toolbars submenu made here and uses it
// without a test. Entries added without a command are placeholders: they keep their place in the
// menu, grey, until InstallMainCommands or another part connects them by name.
void TMainForm::BuildMenus()
{
    QMenuBar *bar = menuBar();
    // Without tracking, a widget hears of mouse moves only while a button is held, and the filter
    // on the bar would miss plain hovering.
    bar->setMouseTracking(true);
    bar->installEventFilter(new TDisabledTips(bar));
    auto menu = [&](QMenu *parent, const QString &title) {
        QMenu *m = parent ? parent->addMenu(title) : bar->addMenu(title);
        // BuildToolbars finds the Toolbars submenu by this object name. The menu's own action is
        // registered by the bare title, such as "Functions", which is how UpdateMenuState greys a
        // whole menu.
        m->setObjectName(QString(title).remove(QLatin1Char('&')));
        FActions.insert(QString(title).remove(QLatin1Char('&')), m->menuAction());
        return m;
    };

    QMenu *file = menu(nullptr, QStringLiteral("&File"));
    QMenu *fileNew = menu(file, QStringLiteral("&New"));
    // Each chart kind that names an entry for itself gets one; a kind with an empty NewEntry is
    // left out.
    for (const TChartPageKind *kind : ChartPageKinds())
        if (!kind->Row.NewEntry.isEmpty())
            AddAction(fileNew, "&" + kind->Row.NewEntry);
    for (const char *item : {"S-Parameter Set", "Script", "Schematic", "Component", "Geometry"})
        AddAction(fileNew, QString::fromLatin1(item));
    for (const char *item : {"&Open", "Open Merged", "Open Search"})
        AddAction(file, QString::fromLatin1(item));
    // Ctrl+W whatever the desktop's own binding for closing is.
    AddAction(file, QStringLiteral("&Close"), [this] { ClosePageMenuClick(); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)});
    AddAction(file, QStringLiteral("Close all"), [this] { Closeall1Click(); });
    file->addSeparator();
    for (const char *item : {"&Save", "Save &As", "Save Project"})
        AddAction(file, QString::fromLatin1(item));
    file->addSeparator();
    for (const char *item : {"Page Setup", "Print Preview", "&Print", "Print All"})
        AddAction(file, QString::fromLatin1(item));
    AddAction(file, QStringLiteral("&Exit"), [this] { close(); })->setShortcut(QKeySequence::Quit);
    // These entries were registered just above, so the lookups cannot give null here; renaming an
    // entry means changing its lookup too.
    Action(QStringLiteral("File/Open"))->setShortcut(QKeySequence::Open);
    Action(QStringLiteral("File/Save"))->setShortcut(QKeySequence::Save);
    // Not every desktop binds the standard Save As key: Ctrl+Shift+S always.
    Action(QStringLiteral("File/Save As"))->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Action(QStringLiteral("File/Print"))->setShortcut(QKeySequence::Print);

    QMenu *edit = menu(nullptr, QStringLiteral("&Edit"));
    // Brings the enabled states up to date each time the menu opens, just before it is seen.
    connect(edit, &QMenu::aboutToShow, this, [this] { Edit1Click(); });
    AddAction(edit, QStringLiteral("&Undo"), [this] { Undo1Click(); })->setShortcut(QKeySequence::Undo);
    AddAction(edit, QStringLiteral("&Redo"), [this] { Redo1Click(); })->setShortcut(QKeySequence::Redo);
    edit->addSeparator();
    AddAction(edit, QStringLiteral("Cu&t"), [this] { Cut1Click(); })->setShortcut(QKeySequence::Cut);
    AddAction(edit, QStringLiteral("&Copy"), [this] { Copy1Click(); })->setShortcut(QKeySequence::Copy);
    AddAction(edit, QStringLiteral("&Paste"), [this] { Paste1Click(); })->setShortcut(QKeySequence::Paste);
    AddAction(edit, QStringLiteral("&Delete"), [this] { Delete1Click(); });
    edit->addSeparator();
    AddAction(edit, QStringLiteral("Select &All"), [this] { SelectAll1Click(); })->setShortcut(QKeySequence::SelectAll);
    edit->addSeparator();
    AddAction(edit, QStringLiteral("Copy to C&lipboard"), [this] { CopytoClipboard1Click(); });

    QMenu *view = menu(nullptr, QStringLiteral("&View"));
    // The check has toggled when the command runs: the pane follows it.
    QAction *prj = AddAction(view, QStringLiteral("&Project Pane"),
                             [this] { SetProjectPaneVisible(Action(QStringLiteral("View/Project Pane"))->isChecked()); });
    prj->setCheckable(true);
    // The command is connected to triggered, which setChecked does not emit, so this sets the
    // starting check without calling SetProjectPaneVisible.
    prj->setChecked(true);
    QAction *msg = AddAction(view, QStringLiteral("&Message Pane"),
                             [this] { SetMessagePaneVisible(Action(QStringLiteral("View/Message Pane"))->isChecked()); });
    msg->setCheckable(true);
    // Left empty here; BuildToolbars adds one show-and-hide entry for each bar.
    menu(view, QStringLiteral("&Toolbars"));
    view->addSeparator();
    // The two view styles are radio items: the one in force carries the check mark.
    auto *styles = new QActionGroup(view);
    for (const bool asForms : {true, false}) {
        QAction *a = AddAction(view, QString::fromLatin1(asForms ? "View as forms" : "View as tabs"),
                               [this, asForms] { SetViewAsForms(asForms); });
        a->setCheckable(true);
        // "View as tabs" starts checked. The action group is exclusive by default, so choosing one
        // style clears the other's check.
        a->setChecked(!asForms);
        styles->addAction(a);
    }

    QMenu *tools = menu(nullptr, QStringLiteral("&Tools"));
    for (const char *item : {"Re-Normalise", "Ref Plane", "-", "Stab Circles", "Gain Circles", "Noise Circles", "-",
                             "Load Pull", "Excel Output", "Mdif builder"}) {
        // A lone "-" stands for a separator. Only the first character is tested, so no real entry
        // in this list may begin with a dash.
        if (item[0] == '-')
            tools->addSeparator();
        else
            AddAction(tools, QString::fromLatin1(item));
    }
    QMenu *si = menu(tools, QStringLiteral("Signal Integrity"));
    AddAction(si, QStringLiteral("Mixed Mode"));
    AddAction(si, QStringLiteral("Eye Diagrams"));
    AddAction(si, QStringLiteral("TDR Analyser"));
    AddAction(tools, QStringLiteral("Window Plot"));

    QMenu *functions = menu(nullptr, QStringLiteral("F&unctions"));
    // "R-X grid " ends in a space, which stays part of its registered name: it is found as
    // "Functions/R-X grid " and not without the space.
    for (const char *item : {"Stability", "Power Gain", "VSWR", "TDR", "Group Delay", "U-V grid", "R-X grid ",
                             "R-X grid (De-norm)", "Log Mag", "Phase", "Phase (Unwrap)"})
        AddAction(functions, QString::fromLatin1(item));

    QMenu *curves = menu(nullptr, QStringLiteral("&Curves"));
    // FillCurvesMenu counts on exactly these five entries, to which it adds a separator; the
    // curves' own items then begin at index 6. An entry added or removed here needs FirstCurveItem
    // changed with it, or the rebuild would delete a fixed entry or spare a curve's.
    for (const char *item : {"All on", "All off", "Reflections", "Transmissions", "Isolations"})
        AddAction(curves, QString::fromLatin1(item));

    QMenu *capture = menu(nullptr, QStringLiteral("C&apture"));
    for (const char *item : {"Multiport S-parameters", "Timed Measurements", "Live TDR"})
        AddAction(capture, QString::fromLatin1(item));

    QMenu *options = menu(nullptr, QStringLiteral("&Options"));
    AddAction(options, QStringLiteral("Default chart settings"));
    AddAction(options, QStringLiteral("Misc Settings"), [this] { ShowOptions(); });
    AddAction(options, QStringLiteral("File Import/Export"));
    options->addSeparator();
    AddAction(options, QStringLiteral("System setup"));
    AddAction(options, QStringLiteral("Remote log"));

    QMenu *window = menu(nullptr, QStringLiteral("&Window"));
    AddAction(window, QStringLiteral("&Tile"), [this] { Tile1Click(); });
    AddAction(window, QStringLiteral("Ca&scade"), [this] { Cascade1Click(); });
    AddAction(window, QStringLiteral("&Arrange"), [this] { Arrange1Click(); });
    // Pages start on tabs.
    EnableWindowArrangement(false);
    // The filter on the menu bar does not see events inside an open menu, so a menu whose grey
    // entries should explain themselves needs a filter of its own. Each filter is a child of the
    // menu it watches and goes with it.
    window->installEventFilter(new TDisabledTips(window));
    file->installEventFilter(new TDisabledTips(file));
    window->addSeparator();
    AddAction(window, QStringLiteral("&Next Page"), [this] { StepPage(1); })->setShortcut(QKeySequence::NextChild);
    AddAction(window, QStringLiteral("Pre&vious Page"), [this] { StepPage(-1); })
        ->setShortcut(QKeySequence::PreviousChild);
    window->addSeparator();
    AddAction(window, QStringLiteral("&Close"), [this] { ClosePageMenuClick(); });

    QMenu *help = menu(nullptr, QStringLiteral("&Help"));
    AddAction(help, QStringLiteral("&Contents"), [] { ShowHelpContents(); })->setShortcut(QKeySequence::HelpContents);
    // A reference whose pages are not installed is offered disabled.
    const auto reference = [&](const char *caption, const QString &topic) {
        const QString helpFile = QStringLiteral("script56.chm");
        // The entry's command outlives this helper, so it keeps its own copies of the file name
        // and topic.
        QAction *a =
            AddAction(help, QString::fromLatin1(caption), [helpFile, topic] { ShowHelpFileTopic(helpFile, topic); });
        a->setEnabled(HelpTopicExists(helpFile, topic));
    };
    reference("&VBscript reference", QStringLiteral("\\html\\vbscripttoc.htm"));
    reference("&Jscript reference", QStringLiteral("\\html\\Js56jslrfjscriptlanguagereference.htm"));
    help->addSeparator();
    AddAction(help, QStringLiteral("&About..."), [this] { ShowAbout(this); });
}

// Builds the five bars and registers their buttons by bar and hint. Buttons made without a command
// stay grey until one is connected, like the menus' placeholders.
void TMainForm::BuildToolbars()
{
    auto toolbar = [&](const char *name, const QString &title) {
        auto *t = new QToolBar(title, this);
        t->setObjectName(QString::fromLatin1(name));
        t->setIconSize(QSize(20, 20));
        addToolBar(Qt::TopToolBarArea, t);
        // Qt's own action for showing and hiding the bar, kept in step with its visibility. It is
        // registered under "Toolbars/" and the title, so the first bar's is "Toolbars/Standard",
        // not its object name.
        QAction *toggle = t->toggleViewAction();
        QMenu *bars = findChild<QMenu *>(QStringLiteral("Toolbars"));
        bars->addAction(toggle);
        FActions.insert(QStringLiteral("Toolbars/") + QString(title).remove(QLatin1Char('&')), toggle);
        return t;
    };
    SystemToolBar = toolbar("SystemToolBar", QStringLiteral("&Standard"));
    AddButton(SystemToolBar, QStringLiteral("Create new file"), QStringLiteral("N"));
    AddButton(SystemToolBar, QStringLiteral("Open File"), QStringLiteral("O"));
    AddButton(SystemToolBar, QStringLiteral("Save chart data to file"), QStringLiteral("S"));
    AddButton(SystemToolBar, QStringLiteral("Print Chart"), QStringLiteral("P"));
    SystemToolBar->addSeparator();
    AddButton(SystemToolBar, QStringLiteral("Copy view to clipboard"), QStringLiteral("C"), [this] { CopytoClipboard1Click(); });
    AddButton(SystemToolBar, QStringLiteral("Help contents"), QStringLiteral("?"), [] { ShowHelpContents(); });
    AddButton(SystemToolBar, QStringLiteral("Force resimulate"), QStringLiteral("R"));

    ChartToolBar = toolbar("ChartToolBar", QStringLiteral("&Chart Settings"));
    for (auto [hint, glyph] : {std::pair{"Coloured traces", "Co"}, {"Trace markers on/off", "M"}, {"Scales", "Sc"},
                               {"Auto rescale Left axis", "L"}, {"Auto rescale right axis", "R"},
                               {"Auto Rescale X axis", "X"}, {"Show right axis", "Ra"}, {"Log Scales", "Lg"},
                               {"Log Y scales", "LY"}, {"Clear all markers", "CM"}, {"", ""}, {"Edit comments", "Ed"},
                               {"3D view", "3D"}, {"3D surface", "3S"}}) {
        // An empty hint marks the place of a separator.
        if (!*hint)
            ChartToolBar->addSeparator();
        else
            AddButton(ChartToolBar, QString::fromLatin1(hint), QString::fromLatin1(glyph),
                      ChartButtonCommand(QString::fromLatin1(hint)));
    }

    // Starts a second row: the tools, capture and schematic bars added from here on sit below the
    // first two.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolsToolBar = toolbar("ToolsToolBar", QStringLiteral("&Tools"));
    for (auto [hint, glyph] : {std::pair{"Normalize", "Z0"}, {"Ref Plane", "RP"}, {"Stability Circles", "SC"},
                               {"Gain Circles", "GC"}, {"Noise circles", "NC"}, {"Stab circle snapshot", "SS"},
                               {"", ""}, {"Load Pull", "LP"}, {"Mixed mode S-parameters", "MM"}, {"Excel output", "XL"}}) {
        if (!*hint)
            ToolsToolBar->addSeparator();
        else
            AddButton(ToolsToolBar, QString::fromLatin1(hint), QString::fromLatin1(glyph));
    }

    CaptureToolBar = toolbar("CaptureToolBar", QStringLiteral("Capture"));
    auto *instruments = new TImgComboBox;
    instruments->setObjectName(QStringLiteral("InstrumentBox"));
    instruments->setMinimumWidth(140);
    instruments->setPlaceholderText(QStringLiteral("No instrument"));
    // The bar takes ownership of the box, which is why it is created without a parent.
    CaptureToolBar->addWidget(instruments);
    CaptureToolBar->addSeparator();
    AddButton(CaptureToolBar, QStringLiteral("Start repetitive live trace capture"), QStringLiteral("▶"));
    AddButton(CaptureToolBar, QStringLiteral("Stop live trace"), QStringLiteral("■"));
    AddButton(CaptureToolBar, QStringLiteral("Single Shot"), QStringLiteral("1"));
    AddButton(CaptureToolBar, QStringLiteral("Capture selected measurement"), QStringLiteral("CS"));
    CaptureToolBar->addSeparator();
    AddButton(CaptureToolBar, QStringLiteral("Trace selector"), QStringLiteral("T"));

    SchematicToolbar = toolbar("SchematicToolbar", QStringLiteral("Schematic"));
    // The buttons are made and registered now, so they can be found by name, but are only
    // collected in the order of the list, separators included. The bar itself stays empty until
    // FillSchematicToolbar.
    for (auto [hint, glyph] : {std::pair{"Port", "P"}, {"Ground", "G"}, {"Lumped elements", "RLC"},
                               {"Transmission lines", "TL"}, {"Transformers and Baluns", "Tr"},
                               {"Dividers and Combiners", "Dv"}, {"Coupled lines", "CL"}, {"Misc RF blocks", "RF"},
                               {"Microstrip", "MS"}, {"", ""}, {"Layout", "Ly"}}) {
        if (!*hint) {
            auto *separator = new QAction(SchematicToolbar);
            separator->setSeparator(true);
            FSchematicButtons << separator;
        } else {
            FSchematicButtons << NewButton(SchematicToolbar, QString::fromLatin1(hint), QString::fromLatin1(glyph));
        }
    }
    // Shown only while a schematic page is active, or when asked for.
    SchematicToolbar->hide();
    // Filling waits for the first time the bar is shown; later showings find it filled and change
    // nothing.
    connect(SchematicToolbar, &QToolBar::visibilityChanged, this, [this](bool visible) {
        if (visible)
            FillSchematicToolbar();
    });
}

// Puts the collected buttons on the bar and then runs the work that waited for them. It does its
// job once: a bar that already has actions, or an empty collection, ends it at the start.
void TMainForm::FillSchematicToolbar()
{
    if (FSchematicButtons.isEmpty() || !SchematicToolbar->actions().isEmpty())
        return;
    SchematicToolbar->addActions(FSchematicButtons);
    // The list is emptied before the first one runs, so no fill can run twice. The buttons are
    // already on the bar by then, so a fill that calls WhenSchematicToolbarFilled is served at
    // once and does not add to the list being walked.
    for (const std::function<void()> &fill : std::exchange(FSchematicFills, {}))
        fill();
}

// Runs fill at once if the bar has its buttons, and otherwise keeps it until it has. Callers need
// not know which case they are in, but what fill captures must stay valid until the bar is first
// shown.
void TMainForm::WhenSchematicToolbarFilled(std::function<void()> fill)
{
    if (SchematicToolbar->actions().isEmpty())
        FSchematicFills.push_back(std::move(fill));
    else
        fill();
}

// Lays out seven panels and puts the "Normalised" switch and the digit commands on the bar's
// context menu. The digit commands are only registered here; InstallMainCommands connects them by
// name.
void TMainForm::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[7] = {100, 15, 180, 150, 160, 150, 250};
    for (int i = 0; i < 7; ++i) {
        FPanels[i] = new QLabel;
        FPanels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        FPanels[i]->setFrameShape(QFrame::StyledPanel);
        FPanels[i]->setFrameShadow(QFrame::Sunken);
        // The first six keep their widths, 755 pixels together. The last is at least 250 wide and,
        // as the only one with a stretch factor, takes the room left over.
        if (i < 6)
            FPanels[i]->setFixedWidth(widths[i]);
        else
            FPanels[i]->setMinimumWidth(widths[i]);
        FPanels[i]->setAutoFillBackground(i == 1);
        bar->addWidget(FPanels[i], i == 6 ? 1 : 0);
    }
    // With this policy a right click on the bar offers the actions added to it, so addAction below
    // is all that each entry needs.
    bar->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *norm = new QAction(QStringLiteral("Normalised"), bar);
    norm->setCheckable(true);
    // Set before the connection is made, so the starting value is only shown and not written back.
    norm->setChecked(Normalised);
    connect(norm, &QAction::toggled, this, [this](bool on) { Normalised = on; });
    bar->addAction(norm);
    FActions.insert(QStringLiteral("StatusBar/Normalised"), norm);
    for (const char *name : {"+ digits", "- digits"}) {
        auto *digits = new QAction(QString::fromLatin1(name), bar);
        bar->addAction(digits);
        FActions.insert(QStringLiteral("StatusBar/") + digits->text(), digits);
    }
}

QList<QToolBar *> TMainForm::Toolbars() const
{
    return {ChartToolBar, ToolsToolBar, SystemToolBar, SchematicToolbar, CaptureToolBar};
}

// Asks for the same state for the whole bar, but each button still has to pass SetCommandEnabled,
// so those without a command stay grey.
void TMainForm::ToolbarEnable(QToolBar *toolbar, bool enabled)
{
    for (QAction *a : toolbar->actions())
        if (!a->isSeparator())
            SetCommandEnabled(a, enabled);
}

// The argument is ignored: the buttons' state is worked out from the active page, not told by the
// caller.
void TMainForm::EnableButtons(bool) { ChartButtonsFollowPage(); }

// Works out for each button why it cannot act now; an empty reason means it is enabled. The result
// depends only on the active page, so it can be called again after any change.
void TMainForm::ChartButtonsFollowPage()
{
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    TXYchart *xy = page ? page->XY() : nullptr; // the log scales are the XY chart's own
    const bool rightAxis = page && page->Control().AxisShown(TChartAxis::Right);
    for (QAction *a : ChartToolBar->actions()) {
        if (a->isSeparator())
            continue;
        const QString hint = a->text();
        const bool xyOnly = hint == u"Log Scales" || hint == u"Log Y scales";
        QString why;
        // The first reason that applies wins, from the broadest to the narrowest. On a Smith page
        // with no XY chart "Log Y scales" reads "Log Y scales (needs an XY chart page)", and with
        // no chart page at all it says "(needs a chart page)".
        if (!page)
            why = QStringLiteral("needs a chart page");
        else if (xyOnly && !xy)
            why = QStringLiteral("needs an XY chart page");
        else if (hint == u"Auto rescale right axis" && !rightAxis)
            why = QStringLiteral("needs the right axis shown");
        SetCommandEnabled(a, why.isEmpty());
        a->setToolTip(why.isEmpty() ? hint : hint + QStringLiteral(" (") + why + QLatin1Char(')'));
    }
    // The toggles show what the page shows, and stand up with no page.
    const std::pair<const char *, bool> toggles[] = {
        {"3D view", page && page->Control().Show3D()},
        {"3D surface", page && page->Control().Show3Dsurf()},
        {"Show right axis", rightAxis},
        {"Log Y scales", xy && xy->YLogScale()},
        {"Log Scales", xy && xy->XLogScale()}};
    // Entries that were not made checkable are passed over, as a check on them would show nothing.
    for (const auto &[hint, down] : toggles)
        if (QAction *a = Action(QStringLiteral("ChartToolBar/") + QString::fromLatin1(hint)); a && a->isCheckable()) {
            // The check here only mirrors the page, so signals are held back: a slot on toggled
            // would otherwise take it for a change made by the user.
            const QSignalBlocker quiet(a);
            a->setChecked(down);
        }
}

// Gathers what is in front, what is shown and what the project holds, then offers each page
// command by the one it acts on. Saving, which has its own rules, is brought up to date last.
void TMainForm::PageCommandsFollowPages()
{
    // A page read back with its tab hidden is in the project, not in front.
    const TPageFrame *front = ViewAsForms() || FrontPageIndex() >= 0 ? TPageFrame::ActiveFrame.data() : nullptr;
    int shown = 0, printing = 0;
    for (int i = 0; i < FPages->count(); ++i)
        if (FPages->isTabVisible(i)) {
            // Counts all visible tabs, and apart from them the pages that give no reason against
            // printing. A tab without a page behind it counts as shown but not as printing.
            ++shown;
            const auto *page = FPages->widget(i)->property("frame").value<TPageFrame *>();
            printing += page && page->WhyNotPrinted().isEmpty() ? 1 : 0;
        }
    // With pages as forms the number of windows replaces the number of tabs, as it is the windows
    // that Next Page and Previous Page step through.
    if (ViewAsForms() && FMdi)
        shown = int(FMdi->subWindowList().size());
    // Every chart and schematic of the project has its page, on a tab shown or not.
    bool charts = false, printable = false;
    for (const TPageFrame *page : PageFrames()) {
        charts = charts || page->IsChart();
        printable = printable || page->IsChart() || page->Kind() == ptschem;
    }
    // A page with no printed form says why its print commands are greyed.
    const QString notPrinted = front ? front->WhyNotPrinted() : QString();
    // These byte arrays must live until the loop over the table has ended, because the table holds
    // only pointers into them. An empty notPrinted also covers no page in front, hence the
    // fallback "needs a page".
    const QByteArray printWhy = (notPrinted.isEmpty() ? QStringLiteral("needs a page") : notPrinted).toUtf8();
    // Shown pages are tested first: with none, a page is what is missing. Otherwise the front
    // page's own reason is given if it has one, and the general wording if it has none.
    const QByteArray printAllWhy =
        (shown == 0 ? QStringLiteral("needs a page")
                    : notPrinted.isEmpty() ? QStringLiteral("needs a page that prints") : notPrinted).toUtf8();
    // What each command acts on, and what a user is told while it is not there.
    const struct {
        const char *command;
        bool offered;
        const char *why;
    } commands[] = {
        {"File/Close", front && shown > 0, "needs a page"},
        {"Window/Close", front && shown > 0, "needs a page"},
        {"Window/Next Page", shown > 1, "needs two pages or more"},
        {"Window/Previous Page", shown > 1, "needs two pages or more"},
        // Printing prints the page in front, Print All every page shown, the
        // preview the project's charts and schematics.
        {"File/Print", front && notPrinted.isEmpty(), printWhy.constData()},
        {"SystemToolBar/Print Chart", front && notPrinted.isEmpty(), printWhy.constData()},
        {"File/Page Setup", front != nullptr, "needs a page"},
        {"File/Print All", printing > 0, printAllWhy.constData()},
        {"File/Print Preview", printable, "needs a chart or a schematic in the project"},
        // Simulated measurements live on the project's charts.
        {"SystemToolBar/Force resimulate", charts, "needs a chart in the project"},
    };
    // The reason matters only for a command that is not offered; Offer clears the status tip of
    // the others.
    for (const auto &c : commands)
        Offer(Action(QString::fromLatin1(c.command)), c.command, c.offered, c.why);
    EnableWindowArrangement(ViewAsForms());
    SaveFollowsPage();
}

// Save needs a page kind with a file of its own and something to write; Save As needs only the
// kind. A new script page without a file can therefore be saved before anything is typed, while
// one just saved offers only Save As.
void TMainForm::SaveFollowsPage()
{
    const TPageFrame *front = ViewAsForms() || FrontPageIndex() >= 0 ? TPageFrame::ActiveFrame.data() : nullptr;
    // The kinds of page that save to a file of their own.
    const bool kind = front && (front->IsChart() || front->Kind() == ptscript || front->Kind() == ptcode ||
                                front->Kind() == ptgeom || front->Kind() == ptschem);
    // A page of no file yet saves through Save As, whatever it holds.
    const bool changed = kind && (front->IsModified() || !front->HasFile());
    const char *const kindWhy = "needs a chart, script, code, geometry or schematic page in front";
    const struct {
        const char *command;
        bool offered;
        const char *why;
    } commands[] = {
        {"File/Save", changed, kind ? "has nothing to save: the page has no unsaved changes" : kindWhy},
        {"File/Save As", kind, kindWhy},
        {"SystemToolBar/Save chart data to file", changed && front->IsChart(),
         front && front->IsChart() ? "has nothing to save: the page has no unsaved changes" : "needs a chart page"},
    };
    for (const auto &c : commands)
        Offer(Action(QString::fromLatin1(c.command)), c.command, c.offered, c.why);
}

// The full update after a change of page: chart buttons, page and save commands, then the menus
// and tools. The argument is not used, since each state is read from the pages themselves.
void TMainForm::UpdateMenuState(bool)
{
    ChartButtonsFollowPage();
    PageCommandsFollowPages();
    const bool chart = TPageFrame::ActiveFrame && TPageFrame::ActiveFrame->IsChart();
    // The S-parameter tools work on Smith pages only; the mixed-mode dialog
    // needs no page, it lists the project's networks.
    const bool smith = chart && TPageFrame::ActiveFrame->Kind() == ptsmith;
    // The two menus say why while they are greyed, as the commands do.
    const struct {
        const char *menu;
        bool offered;
        const char *why;
    } menus[] = {{"Functions", smith, "needs a Smith chart page: its charts are drawn from S-parameters"},
                 // Some of its tools need no page (the eye diagram, mixed mode, the window plot).
                 {"Tools", true, ""}};
    for (const auto &m : menus) {
        QAction *a = Action(m.menu);
        // Set directly and not through SetCommandEnabled: BuildMenus registers a menu's own action
        // without the mark, so the gate would keep the menu grey for good.
        a->setEnabled(m.offered);
        const QString name = QString(a->text()).remove(QLatin1Char('&'));
        const QString why = m.offered ? QString() : name + QLatin1Char(' ') + QLatin1String(m.why);
        // TDisabledTips shows this text on the menu bar, and only where it is not empty, so an
        // offered menu clears it.
        a->setStatusTip(why);
        a->setToolTip(m.offered ? name : why);
    }
    // Each tool, in the menu and on the tool bar, is offered exactly when it
    // can act, and greyed it says what it waits for.
    const char *const smithWhy = "needs a Smith chart page in front";
    const struct {
        const char *command;
        bool offered;
        const char *why;
    } tools[] = {{"Tools/Re-Normalise", smith, smithWhy},
                 {"Tools/Ref Plane", smith, smithWhy},
                 {"Tools/Stab Circles", smith, smithWhy},
                 {"Tools/Gain Circles", smith, smithWhy},
                 {"Tools/Noise Circles", smith, smithWhy},
                 // Without a load-pull data set it says how to get one.
                 {"Tools/Load Pull", true, ""},
                 {"Tools/Excel Output", chart, "needs a chart page in front"},
                 {"Tools/Mdif builder", true, ""},
                 {"Signal Integrity/Mixed Mode", true, ""},
                 {"Signal Integrity/Eye Diagrams", true, ""},
                 {"Tools/Window Plot", true, ""},
                 // The TDR analyser and Statistics follow the page as the menu opens.
                 {"ToolsToolBar/Normalize", smith, smithWhy},
                 {"ToolsToolBar/Ref Plane", smith, smithWhy},
                 {"ToolsToolBar/Stability Circles", smith, smithWhy},
                 {"ToolsToolBar/Gain Circles", smith, smithWhy},
                 {"ToolsToolBar/Noise circles", smith, smithWhy},
                 {"ToolsToolBar/Load Pull", true, ""},
                 {"ToolsToolBar/Mixed mode S-parameters", true, ""},
                 {"ToolsToolBar/Excel output", chart, "needs a chart page in front"}};
    // An offered tool still needs its mark, so one with no command connected yet stays grey even
    // where the table says true.
    for (const auto &t : tools)
        Offer(Action(QString::fromLatin1(t.command)), t.command, t.offered, t.why);
    // The snapshot follows the stability circles shown.
    if (QAction *snapshot = Action("ToolsToolBar/Stab circle snapshot"))
        snapshot->setToolTip(snapshot->isEnabled() ? snapshot->text()
                                                   : snapshot->text() + QStringLiteral(" (needs stability circles shown)"));
    ToolbarEnable(CaptureToolBar, true);
    // The palette and Layout act on a schematic: with none in the project (every
    // page closed) they are greyed; the bar itself goes with the schematic in front.
    bool schematics = false;
    // Looks at all the project's pages, not just the active one: a single schematic is enough to
    // keep the palette usable.
    for (const TPageFrame *page : PageFrames())
        schematics = schematics || page->Kind() == ptschem;
    ToolbarEnable(SchematicToolbar, schematics);
    // Has to come after ToolbarEnable on the capture bar, which would turn this button on with the
    // others; clearTicks takes an enabled stop button for a running capture.
    SetCommandEnabled(Action("CaptureToolBar/Stop live trace"), false);
}
