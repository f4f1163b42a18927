#include "shell/MainForm.h"

#include "data/ReadCancelled.h"

#include "chartpages/ChartPageKind.h"
#include "measurements/MeasurementHelp.h"
#include "simulator/ElementHelp.h"

#include "automation/CallsInside.h"
#include "instruments/InstrumentServices.h"
#include "data/FileParser.h"
#include "numeric/Errors.h"
#include "platform/IniFile.h"
#include "platform/ReadProgress.h"
#include "platform/UserPrompt.h"
#include "shell/CaptureHooks.h"
#include "shell/ChartToolHooks.h"
#include "shell/CodePages.h"
#include "shell/GeometryPages.h"
#include "shell/LayoutPages.h"
#include "shell/DataFileImport.h"
#include "shell/FilePages.h"
#include "shell/PageTabOrder.h"
#include "shell/ViewCommands.h"
#include "ui/DragFromShell.h"
#include "ui/FileDialogs.h"
#include "chartpages/FileOpen.h"
#include "shell/OpenFiles.h"
#include "shell/ShellHost.h"
#include "shell/SchematicPages.h"
#include "shell/ScriptPages.h"
#include "ui/HelpTopics.h"
#include "shell/InstrumentHooks.h"
#include "ui/InputQueryEx.h"
#include "ui/ShellIcons.h"
#include "shell/MainFormCommands.h"
#include "shell/MeasurementCommands.h"
#include "shell/MeasurementHost.h"
#include "shell/OptionsForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "shell/SimulatorHost.h"
#include "shell/Startup.h"
#include "shell/TreeEvents.h"
#include "ui/Splitter.h"
#include "ui/TabbedHeader.h"
#include "ui/UserInputWatch.h"
#include "measurements/EqPlot.h"
#include "measurements/SimulationRun.h"
#include "schematic/UserDefCompForm.h"
#include "simulator/SweepForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <utility>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    MainForm = this;
    FShellHost = std::make_unique<TShellHost>(*this);
    SetShellServices(FShellHost.get());
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Trellin3"));
    BuildWindow();
    if (SettingsFolder.isEmpty())
        SetProgramFolders();
    LoadTraceLists();
    ForceProgramFolders();
    // The open and save dialogs, a script's OpenDlg and SaveDlg, start in the data folder.
    ResetFileDialogs(DataFolder);
    FSettings = std::make_unique<TIniFile>(SettingsFolder + QStringLiteral("Trellin.ini"));
    SettingsIni = FSettings.get();
    ApplyStoredOptions(*SettingsIni);
    auto *drops = new TDragFromShell(this);
    drops->setObjectName(QStringLiteral("DragFromShell1"));
    drops->OnShellDragDrop = [this](QObject *, const QString &fileName) { QueueHandOff(fileName); };
    CreateProject();
    ReadLayout();
    InstallChartPages(*this);
    InstallSchematicPages(*this);
    InstallCodePages(*this);
    InstallGeometryPages(*this);
    InstallLayoutPages(*this);
    InstallFilePagesOfTheProject(*this);
    InstallScriptPages(*this);
    InstallInstruments(*this);
    InstallCapture(*this);
    InstallChartTools(*this);
    InstallDataFiles(*this);
    InstallMainCommands(*this);
    InstallMeasurementCommands(*this);
    InstallTreeEvents(*this);
    InstallPageTabOrder(*this);
    InstallViewCommands(*this);
    // The help pages made from the program's own tables.
    InstallElementHelp();
    InstallMeasurementHelp();
    TPageFrame::ActiveFrame = nullptr;
    // No page yet: what needs one is offered once there is one.
    UpdateMenuState(true);
    // After any command the Edit commands and the title show the active page as it now is.
    for (QAction *a : findChildren<QAction *>())
        connect(a, &QAction::triggered, this, [this] { QTimer::singleShot(0, this, [this] { RefreshPageState(); }); });
    RefreshPageState();
}

void TMainForm::CreateProject()
{
    FProject = std::make_unique<TProjectTree>(FTree);
    FProject->InputQuery = [](const QString &caption, const QString &prompt, QString &value) {
        const QPoint p = QCursor::pos();
        return InputQueryEx(caption, prompt, value, p.x() + 5, p.y());
    };
    FProject->MakeChartPage = [this](const QString &name, int kind) -> QWidget * {
        return CreatePage(name, ChartPageKind(TgraphType(kind)).Row.Page);
    };
    FProject->FreePage = [this](QWidget *page) { FreePage(page); };
    // Any input of the user may edit the project, in a page or in a dialog.
    FInputWatch = std::make_unique<TUserInputWatch>(nullptr, [this] { FProject->MarkChanged(); });
    qApp->installEventFilter(FInputWatch.get());
    FProjectFile = std::make_unique<TProjectFile>(*FProject, SettingsFolder);
    FProjectFile->AddBlockKind({QStringLiteral("VIEWSTYLE"), TBlockPlace::Header,
                                [this](TFileParser &F, TProjectReading &) {
                                    if (F.GetBool())
                                        SetViewAsForms(true);
                                },
                                [this](QStringList &F) {
                                    F.append(QStringLiteral("Viewstyle=") + (ViewAsForms() ? "-1" : "0"));
                                },
                                {}, {}});
    static TSimulatorHost simulatorHost;
    SetSimulatorServices(&simulatorHost);
    FMeasurementHost = std::make_unique<TMeasurementHost>(*this);
    SetMeasurementServices(FMeasurementHost.get());
    if (QAction *simulate = Action(QStringLiteral("SystemToolBar/Force resimulate"))) {
        connect(simulate, &QAction::triggered, this, [] { DoSimulate(true); });
        simulate->setProperty("trellinCommand", true);
        simulate->setEnabled(true);
    }
    // A sweep of the project opens in the sweep editor, an equation in the
    // equation dialog, a component in the component dialog, a limit line in
    // its properties; the Equations node itself makes a new equation.
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (!item)
            return;
        if (item == EquationsNode) {
            NewEquation();
        } else if (item->parent() == EquationsNode) {
            if (TopEquation *eq = FProject->FindEquation(item->text(0)))
                EditEquation(*eq);
        } else if (item->parent() == FProject->Roots().Components) {
            if (auto *c = static_cast<TUserDefComp *>(TProjectTree::NodeData(item)))
                EditComponent(c);
        } else if (item->parent() == SweepsNode) {
            if (TSweep *sweep = FProject->FindSweep(item->text(0))) {
                TSweepform form(this);
                form.Execute(sweep);
            }
        } else if (item->parent() == LimitsNode) {
            // What the right button's Properties opens.
            FTree->setCurrentItem(item);
            Properties1Click();
        }
    });
    if (QAction *newComponent = Action(QStringLiteral("New/Component"))) {
        connect(newComponent, &QAction::triggered, this, [this] {
            if (TUserDefComp *c = FProject->NewComponentAction())
                EditComponent(c);
        });
        newComponent->setProperty("trellinCommand", true);
        newComponent->setEnabled(true);
    }
    if (QAction *save = Action(QStringLiteral("File/Save Project"))) {
        connect(save, &QAction::triggered, this, [this] {
            try {
                FProjectFile->SaveConfig1Click();
            } catch (const EReadCancelled &) {
                // Cancelled in its progress: the file is as it was.
            } catch (const std::exception &e) {
                UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            }
            RefreshPageState(); // the title's changed mark goes with a saved page's
        });
        save->setProperty("trellinCommand", true);
        save->setEnabled(true);
    }
}

void TMainForm::EditComponent(TUserDefComp *c)
{
    TUserDefCompForm form(this);
    if (form.Execute(c) == QDialog::Accepted)
        FProject->ComponentRenamed(c);
}

void TMainForm::NewEquation()
{
    QString name = FProject->DefaultName(QStringLiteral("Equation"), [this](const QString &n) {
        return FProject->FindEquation(n) != nullptr;
    });
    if (!FProject->InputQuery(QStringLiteral("New equation"), QStringLiteral("Name"), name) ||
        name.trimmed().isEmpty())
        return;
    name = TProjectTree::Numbered(name.trimmed(), [this](const QString &n) { return FProject->FindEquation(n) != nullptr; });
    TopEquation *eq = FProject->AddEquation(name);
    eq->Line = "2^X";
    EditEquation(*eq);
}

void TMainForm::EditEquation(TopEquation &eq)
{
    if (!FEqplot)
        FEqplot = new TEqplot(this);
    const QList<Tmeasurement *> all = FProject->AllMeasurements();
    if (FEqplot->execute(eq, {all.begin(), all.end()}) != QDialog::Accepted)
        return;
    // The measurements drawn from it are computed again.
    Checkdependency(&eq);
}

TMainForm::~TMainForm()
{
    FInputWatch.reset(); // before the project it marks
    SetMeasurementServices(nullptr);
    // QWidget's destructor hides the page windows, and the area then says
    // which is active: this part of the window is gone by then.
    QObject::disconnect(FMdi, nullptr, this, nullptr);
    FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
    if (&ShellServices() == FShellHost.get())
        SetShellServices(nullptr);
}

void TMainForm::BuildWindow()
{
    resize(1100, 760);
    BuildMenus();
    BuildToolbars();

    FSplitter1 = new TSplitter(Qt::Horizontal, this);
    FSplitter1->setObjectName(QStringLiteral("Splitter1"));
    // The pane holds the tree alone, in the tree's own frame: a tab widget
    // of one hidden tab drew a second frame round it at every paint.
    FProjectPane = new QWidget;
    FProjectPane->setObjectName(QStringLiteral("ProjectPane"));
    auto *projectLayout = new QVBoxLayout(FProjectPane);
    projectLayout->setContentsMargins(0, 0, 0, 0);
    FTree = new QTreeWidget;
    FTree->setObjectName(QStringLiteral("TreeView1"));
    FTree->setHeaderHidden(true);
    // Every item is a line of text beside a 16-pixel picture: the view
    // measures one row, not each (a project of thousands of files scrolls
    // and opens without laying out every name).
    FTree->setUniformRowHeights(true);
    projectLayout->addWidget(FTree);
    BuildTree();

    FMsgSplitter = new TSplitter(Qt::Vertical);
    FMsgSplitter->setObjectName(QStringLiteral("MsgSplitter"));
    auto *pageArea = new QWidget;
    auto *pageLayout = new QVBoxLayout(pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    FPages = new QTabWidget;
    FPages->setObjectName(QStringLiteral("Pages"));
    FPages->setDocumentMode(true);
    FPages->setMovable(false);
    FPages->setTabsClosable(true);
    connect(FPages, &QTabWidget::tabCloseRequested, this, [this](int index) { ClosePage(index); });
    FMdi = new QMdiArea;
    FMdi->setObjectName(QStringLiteral("MdiArea"));
    FMdi->hide();
    // The area watches every event of the application (its windows' moves,
    // Ctrl+Tab among them, the program losing and regaining the focus), with
    // nothing to do while the pages are tabs: it watches from the first time
    // it holds page windows (FormsArea).
    qApp->removeEventFilter(FMdi);
    // What the page area says while it holds no page: two lines of plain
    // text (a rich-text label would set up a text document at every start).
    FNoPages = new QWidget;
    FNoPages->setObjectName(QStringLiteral("NoPages"));
    FNoPages->setAutoFillBackground(true);
    FNoPages->setBackgroundRole(QPalette::Base);
    auto *noPagesLayout = new QVBoxLayout(FNoPages);
    noPagesLayout->setSpacing(12);
    noPagesLayout->addStretch();
    const auto addLine = [&](const char *text, bool heading) {
        auto *label = new QLabel(QString::fromLatin1(text));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setForegroundRole(QPalette::PlaceholderText);
        if (heading)
            label->setFont(HeadingFont());
        noPagesLayout->addWidget(label);
    };
    addLine("No pages open", true);
    addLine("Open a data file, or drop one here, to see it as a chart page.", false);
    noPagesLayout->addStretch();
    pageLayout->addWidget(FNoPages);
    pageLayout->addWidget(FPages);
    pageLayout->addWidget(FMdi);
    FPages->hide();
    connect(FPages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
    connect(FMdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) { FollowWindow(w); });

    FMessagePane = new QWidget;
    FMessagePane->setObjectName(QStringLiteral("MessagePane"));
    auto *msgLayout = new QVBoxLayout(FMessagePane);
    msgLayout->setContentsMargins(0, 0, 0, 0);
    msgLayout->setSpacing(0);
    FMessageHeader = new TtabbedHeader;
    FMessageHeader->setObjectName(QStringLiteral("MessageHeader"));
    FMessageHeader->SetTabs({QStringLiteral("Command"), QStringLiteral("Errors"), QStringLiteral("Output")});
    FMessageHeader->SetBorderIcons((1u << Tpbicross) | (1u << TpbiPin));
    FMessageHeader->SetDisplayOptions(hdoTabGrad | hdoHotTrack);
    FMessageHeader->Onchange = [this] { MessageHeaderchange(); };
    FMessageHeader->OnBorderIconClick = [this](int icon) { MessageHeaderBorderIconClick(icon); };
    msgLayout->addWidget(FMessageHeader);
    Memo(0);
    FMsgSplitter->addWidget(pageArea);
    FMsgSplitter->addWidget(FMessagePane);
    FMsgSplitter->setStretchFactor(0, 1);
    FMsgSplitter->setSizes({560, 140});

    // A click on a chart or a schematic in the tree shows its page.
    connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item && (item->parent() == ChartsNode || item->parent() == SchematicsNode))
            if (auto *page = static_cast<QWidget *>(TProjectTree::NodeData(item)))
                ShowPage(page);
    });

    FSplitter1->addWidget(FProjectPane);
    FSplitter1->addWidget(FMsgSplitter);
    FSplitter1->setStretchFactor(1, 1);
    FSplitter1->setSizes({220, 880});
    setCentralWidget(FSplitter1);
    BuildStatusBar();
}

void TMainForm::BuildTree()
{
    struct TRoot {
        const char *text;
        QTreeWidgetItem **global;
    };
    // The project tree keeps its own pointer to the components' root.
    QTreeWidgetItem *componentsNode = nullptr;
    const TRoot roots[] = {{"Data Files", &DataFilesNode},     {"Sweeps", &SweepsNode},
                           {"Limits", &LimitsNode},            {"Schematics", &SchematicsNode},
                           {"Charts", &ChartsNode},            {"Scripts", &ScriptsNode},
                           {"IO Libraries", &IOLibrariesNode}, {"Instruments", &InstrumentsNode},
                           {"Equations", &EquationsNode},       {"Components", &componentsNode}};
    // One icon for all roots: the style loads its pictures anew at every call.
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    for (const TRoot &r : roots) {
        auto *item = new QTreeWidgetItem(FTree, {QString::fromLatin1(r.text)});
        item->setIcon(0, folder);
    }
    // The roots are found by their texts, as items of the window's design.
    for (const TRoot &r : roots) {
        const auto found = FTree->findItems(QString::fromLatin1(r.text), Qt::MatchExactly);
        *r.global = found.isEmpty() ? nullptr : found.front();
    }
}

void TMainForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!FirstRun)
        QTimer::singleShot(0, this, [this] {
            if (!FirstRun)
                FormActivate();
        });
}

void TMainForm::FormActivate()
{
    QString loadError;
    try {
        // A large project says how far its read has come.
        const TReadTask task(QFileInfo(FProjectFile->DefaultProjectName()).fileName());
        FProjectFile->LoadConfig(QString());
    } catch (const std::exception &e) {
        // The user learns which file failed and that nothing of it is lost:
        // the window shows what could be read, the file stays as it is.
        const QString what = "The default project \"" + FProjectFile->DefaultProjectName() +
                             "\" could not be read completely.";
        const QString why = QString::fromUtf8(e.what());
        AddErrorLine(what + " " + why.simplified());
        loadError = what + "\n" + why + "\n\nIt will not be overwritten when Trellin3 closes.";
        if (QFileInfo::exists(FProjectFile->BackupName()))
            loadError += " The copy before it is \"" + FProjectFile->BackupName() + "\".";
    }
    FirstRun = true;
    // "/I" ends the program without closing its window: quit() would run the
    // close events, which save the default project; a start for setting up
    // the folders leaves the project as it is (the settings are written as
    // the window goes).
    if (FCommandLine == QLatin1String("/I"))
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    else {
        if (FAfterStart)
            QTimer::singleShot(0, this, std::exchange(FAfterStart, {}));
        if (!FCommandLine.isEmpty())
            HandOff(FCommandLine);
    }
    ClearStatus();
    if (!loadError.isEmpty())
        UserPrompt().Show(TPromptKind::Error, loadError);
    StartDone = true;
    for (const QString &argument : std::exchange(FPendingHandOffs, {}))
        QueueHandOff(argument);
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    if (AutomationCallsInside() > 0) {
        // The call would return into pages that are gone.
        UserPrompt().Show(TPromptKind::Warning, CallsInsideMessage());
        e->ignore();
        return;
    }
    if (const QString why = CaptureWaitRefusal(QStringLiteral("close Trellin3")); !why.isEmpty()) {
        UserPrompt().Show(TPromptKind::Warning, why);
        e->ignore();
        return;
    }
    if (Testing) {
        if (UserPrompt().Ask(TPromptKind::Warning, QStringLiteral("Test running !! Abort ?"), pbOk | pbCancel) != pbOk) {
            e->ignore();
            return;
        }
        AbortRequested = true;
        for (int round = 0; round < AbortWaitRounds && Testing; ++round) {
            QThread::msleep(100);
            QCoreApplication::processEvents();
        }
        if (Testing) {
            // Closing under a test that still writes into its page would lose its results.
            UserPrompt().Show(TPromptKind::Warning,
                              QStringLiteral("The timed test is still running. Stop it before closing Trellin3."));
            e->ignore();
            return;
        }
    }
    // Every page that is no project item asks what closing its tab asks,
    // in tab order: what it holds would go with the program.
    for (TPageFrame *page : PageFrames())
        if (page->CheckChangedOnQuit()) {
            // The program stays: a No given to an earlier page no longer holds.
            TakeBackExitAnswers();
            e->ignore();
            return;
        }
    // A program running on a code page would keep the program alive with
    // its loop under this close.
    StopCodePrograms(*this);
    try {
        if (!FProjectFile->SaveConfig(QString()))
            AddErrorLine(QStringLiteral("The default project was not saved, since it could not be read completely."));
    } catch (const std::exception &ex) {
        // The project now lives in this window alone: the user decides
        // whether it may go (the default project on disk is the last one
        // saved). Yes, the answer Enter gives, is the one that loses nothing.
        if (UserPrompt().Ask(TPromptKind::Error,
                             "The project could not be saved.\n" + QString::fromUtf8(ex.what()) +
                                 "\n\nKeep Trellin3 open so that the project is not lost?",
                             pbYes | pbNo) != pbNo) {
            TakeBackExitAnswers();
            e->ignore();
            return;
        }
    }
    // Written here, while the window can still tell the user what failed.
    FSettingsWritten = true;
    try {
        WriteSettings();
    } catch (const std::exception &ex) {
        UserPrompt().Show(TPromptKind::Error,
                          "The settings could not be saved.\n" + QString::fromUtf8(ex.what()));
    }
    // An open help window goes with the main window, and so does every other
    // window of the program (a symbols window, a 3-D view, the remote-control
    // log): the program ends with its main window, whatever else is open.
    CloseHelp();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->close())
            w->hide();
    e->accept();
    // Not while no loop runs (a test's window): a quit asked then would end the next one at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
}

void TMainForm::WriteSettings()
{
    const auto write = [this] {
        if (OptionsForm)
            OptionsForm->WriteOptions();
        WriteLayout();
        if (SettingsIni) {
            SaveChartPageSettings(*SettingsIni);
            WriteInstrumentSettings(*SettingsIni);
        }
    };
    // One save of the settings file for all of them.
    if (SettingsIni)
        SettingsIni->Update(write);
    else
        write();
}

void TMainForm::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    SetSimulatorServices(nullptr);
    // A window that never closed (a start with "/I", a test) has no one to
    // tell: a failure goes to standard error.
    if (!FSettingsWritten) {
        try {
            WriteSettings();
        } catch (const ETrellinError &err) {
            std::fprintf(stderr, "%s\n", err.what());
        }
    }
    delete OptionsForm;
    SettingsIni = nullptr;
}

bool TMainForm::WorkUnderWay(bool stop)
{
    if (AutomationCallsInside() == 0)
        return false;
    if (stop) {
        ::AbortRequested = true;
        StopScripts();
        StopCodePrograms(*this);
    }
    return true;
}

bool TMainForm::HoldsNothing() const
{
    if (Testing || (InstrumentsNode && InstrumentsNode->childCount() > 0) || !findChildren<TPageFrame *>().isEmpty())
        return false;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible())
            return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return !clipboard->ownsClipboard() && !clipboard->ownsSelection();
}

void TMainForm::RaiseWindow()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
