// Every help topic the program can open has its page: the topics its source
// names, every element's and every measurement kind's page, and the Help
// entries a user reaches through the project tree, the Help menu and a
// dialog's Help button open a real page, not "Help page missing".
#include <gtest/gtest.h>

#include "analysis/MeasureKinds.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/DataFileImport.h"
#include "shell/MainForm.h"
#include "shell/MultiPrintForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/TreeEvents.h"
#include "schematic/SymbolLibrary.h"
#include "simulator/ElementDefinitions.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/ChartOptions.h"
#include "chartpages/CurveEdit.h"
#include "chartpages/EditText.h"
#include "chartpages/FileOpen.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/Indexing.h"
#include "chartpages/InvTimeForm.h"
#include "chartpages/LimitForm.h"
#include "chartpages/MarkerProps.h"
#include "chartpages/MixedModeForm.h"
#include "chartpages/NewFileForm.h"
#include "chartpages/NormaliseForm.h"
#include "chartpages/QuickCharts.h"
#include "chartpages/RefPlaneForm.h"
#include "chartpages/SaveForm.h"
#include "chartpages/SearchForm.h"
#include "chartpages/TDRForm.h"
#include "chartpages/TraceMathForm.h"
#include "chartpages/TrendLine.h"
#include "datapages/IBISpropsForm.h"
#include "datapages/LoadPullForm.h"
#include "datapages/MDIFpropsForm.h"
#include "datapages/MdifBuildForm.h"
#include "datapages/SnPPropsForm.h"
#include "instruments/bus/Gpib.h"
#include "instruments/capture/AquireForm.h"
#include "instruments/capture/CommunicateForm.h"
#include "instruments/capture/LogForm.h"
#include "instruments/capture/TimedForm.h"
#include "instruments/capture/TimedTest.h"
#include "instruments/scan/AutoscanForm.h"
#include "instruments/setup/InstrSetupForm.h"
#include "instruments/setup/RS232setupForm.h"
#include "instruments/setup/ScalarSetupForm.h"
#include "instruments/setup/SktSetupForm.h"
#include "instruments/setup/SystemForm.h"
#include "instruments/setup/USBsetupForm.h"
#include "instruments/setup/VNAsetupForm.h"
#include "instruments/setup/VisaSetupForm.h"
#include "measurements/EqPlot.h"
#include "schematic/EqEditForm.h"
#include "schematic/ParamForm.h"
#include "schematic/SchemPropsForm.h"
#include "schematic/TuneForm.h"
#include "schematic/UserDefCompForm.h"
#include "shell/OptionsForm.h"
#include "simulator/SweepForm.h"
#include "ui/TabbedHeader.h"
#include "ui/XYgrid.h"
#include "chartpages/EyeDiagramForm.h"
#include "ui/ModalDialog.h"
#include "ui/HelpTopics.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace {

// The topics written in the program's source: string literals ending in
// ".htm", in the program's folders (not the tests).
QSet<QString> TopicsInSource()
{
    QSet<QString> topics;
    // In the source text a backslash is written twice.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:\\\\)?(?:\w+\\\\)?\w+\.htm)")re"));
    const QString root = QStringLiteral(TRELLIN_SOURCE_DIR);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = file.mid(root.size() + 1);
        if (relative.startsWith(u"tests/") || relative.startsWith(u"build") || relative.startsWith(u"bench/") ||
            relative.startsWith(u"fuzz/"))
            continue;
        // Only the program's folders, each of which builds with a CMakeLists.txt of its own: not
        // build folders or other checkouts a developer keeps beside the sources.
        if (const qsizetype slash = relative.indexOf(u'/');
            slash > 0 && !QFile::exists(root + QLatin1Char('/') + relative.left(slash) + QStringLiteral("/CMakeLists.txt")))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            const QString topic = m.next().captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            // "\html\..." names a page of the script language reference, a help set of its own whose
            // menu entries are offered only when it is installed.
            if (topic.startsWith(QStringLiteral("\\html\\")))
                continue;
            topics.insert(topic);
        }
    }
    return topics;
}

// The page a topic shows, read as the help window reads it.
QString PageText(const QString &topic)
{
    const QString path = HelpTopicPath(QStringLiteral("Trellin3.chm"), topic);
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return QString::fromUtf8(f.readAll());
    return MadeHelpPage(topic);
}

// What the help window shows now.
QString Shown()
{
    auto *browser = HelpWindow() ? HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")) : nullptr;
    return browser ? browser->toPlainText() : QString();
}

void ExpectAPageForUsers(const QString &topic)
{
    SCOPED_TRACE(topic.toStdString());
    ASSERT_TRUE(HelpTopicExists(topic));
    const QString page = PageText(topic);
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>")));
    EXPECT_TRUE(page.contains(QStringLiteral("example"), Qt::CaseInsensitive)) << "no example";
    EXPECT_GT(page.size(), 400) << "too short to tell a user anything";
}

} // namespace

TEST(HelpPages, EveryTopicTheSourceNamesHasAPage)
{
    TMainForm form;
    const QSet<QString> topics = TopicsInSource();
    // The walk found the topics: dialogs of every floor name theirs.
    ASSERT_GT(topics.size(), 50);
    for (const char *known : {"html\\Limits.htm", "html\\SchematicProperties.htm", "\\Refplane.htm",
                              "Measurements\\MeasOverview.htm"})
        EXPECT_TRUE(topics.contains(QString::fromLatin1(known))) << known;
    for (const QString &topic : topics) {
        // The contents page lists the others; it has no fields of its own to show by example.
        if (topic == u"index.htm")
            EXPECT_TRUE(HelpTopicExists(topic));
        else
            ExpectAPageForUsers(topic);
    }
}

TEST(HelpPages, EveryElementAndMeasurementKindHasItsPage)
{
    TMainForm form;
    if (ElementDefinitions().empty())
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    ASSERT_GT(ElementDefinitions().size(), 40u);
    for (const Telement &e : ElementDefinitions()) {
        const QString topic = ElementHelpTopic(e.Name);
        ExpectAPageForUsers(topic);
        // The page tells what the element is and lists its properties.
        const QString page = PageText(topic);
        if (!e.Description.isEmpty()) {
            EXPECT_TRUE(page.contains(e.Description.toHtmlEscaped())) << e.Name.toStdString();
        }
        for (const TdefaultProp &p : e.PList)
            EXPECT_TRUE(page.contains(QStringLiteral("<td>") + p.Name.toHtmlEscaped() + QStringLiteral("</td>")))
                << e.Name.toStdString() << " " << p.Name.toStdString();
    }
    for (int k = 0; k < MeasureKindCount; ++k) {
        const TmeasureKindInfo &info = MeasureKindInfo(TSubmeasure(k));
        const QString topic = QStringLiteral("measurements\\") + QString::fromLatin1(info.helpPage) + ".htm";
        ExpectAPageForUsers(topic);
        EXPECT_TRUE(PageText(topic).contains(QString::fromLatin1(info.code))) << info.code;
    }
    // A name that is no table entry, or that would lead elsewhere, has no page.
    EXPECT_FALSE(HelpTopicExists(QStringLiteral("elements\\NOSUCH.htm")));
    EXPECT_FALSE(HelpTopicExists(QStringLiteral("elements\\..\\index.htm")));
    EXPECT_FALSE(HelpTopicExists(QStringLiteral("measurements\\Nothing.htm")));
}

TEST(HelpPages, HelpEntriesAUserReachesOpenRealPages)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const TProjectRoots &r = form.Project().Roots();
    // Each root's menu that offers Help: its page, by its title.
    const struct {
        QTreeWidgetItem *root;
        const char *title;
    } roots[] = {{r.DataFiles, "Data files"}, {r.Sweeps, "Sweeps"},           {r.Limits, "Limit lines"},
                 {r.Schematics, "Schematics"}, {r.Scripts, "Scripting"},          {r.Equations, "Output equations"}};
    for (const auto &row : roots) {
        SCOPED_TRACE(row.title);
        form.TreeView1()->setCurrentItem(row.root);
        std::unique_ptr<QMenu> menu(TreeMenu(form, row.root));
        ASSERT_NE(menu, nullptr);
        QAction *help = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == u"Help")
                help = a;
        ASSERT_NE(help, nullptr);
        help->trigger();
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_FALSE(Shown().contains("Help page missing"));
        EXPECT_TRUE(Shown().startsWith(QString::fromLatin1(row.title))) << Shown().left(60).toStdString();
    }
    // The schematics overview tells how to draw a wire and turn a part.
    form.TreeView1()->setCurrentItem(r.Schematics);
    {
        std::unique_ptr<QMenu> menu(TreeMenu(form, r.Schematics));
        for (QAction *a : menu->actions())
            if (a->text() == u"Help")
                a->trigger();
    }
    EXPECT_TRUE(Shown().contains("drag from a pin")) << Shown().toStdString();
    EXPECT_TRUE(Shown().contains("press Space to turn")) << Shown().toStdString();
    // Help > Contents, and a page linked from it.
    form.Action("Help/Contents")->trigger();
    EXPECT_TRUE(Shown().startsWith("Trellin3 Help"));
    auto *browser = HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
    browser->setSource(QUrl(QStringLiteral("measurements/MeasOverview.htm")));
    EXPECT_TRUE(Shown().startsWith("Measurements")) << Shown().left(60).toStdString();
    browser->setSource(QUrl(QStringLiteral("Kfactor.htm")));
    EXPECT_TRUE(Shown().startsWith("Stability factor")) << Shown().left(60).toStdString();
    CloseHelp();
}

namespace {

// A help page's text as written (tags and all).
QString PageSource(const char *page)
{
    QFile f(QStringLiteral(TRELLIN_SOURCE_DIR "/resources/help/html/") + QString::fromLatin1(page));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << page;
    return QString::fromUtf8(f.readAll());
}

// The bold names of a part of a page.
QStringList BoldNames(const QString &text)
{
    static const QRegularExpression bold(QStringLiteral("<b>([^<]+)</b>"));
    QStringList names;
    for (auto m = bold.globalMatch(text); m.hasNext();)
        names << m.next().captured(1).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return names;
}

QString Between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype a = text.indexOf(from);
    const qsizetype b = text.indexOf(to, a + 1);
    return a >= 0 && b > a ? text.mid(a, b - a) : QString();
}

} // namespace

// The print preview's page names the dialog's own controls, and its example
// uses them.
TEST(HelpPages, ThePrintPreviewPageNamesTheDialogsControls)
{
    TMainForm form;
    TMultiPrintForm preview(form.Project());
    QSet<QString> controls;
    for (const QAction *a : preview.findChildren<QAction *>())
        controls << a->text();
    for (const QLabel *l : preview.findChildren<QLabel *>())
        controls << l->text().trimmed();
    const QString page = PageSource("printpreview.htm");
    const QStringList fields = BoldNames(Between(page, "<dl>", "</dl>"));
    ASSERT_FALSE(fields.isEmpty());
    for (const QString &name : fields)
        EXPECT_TRUE(controls.contains(name)) << name.toStdString();
    for (const QString &name : BoldNames(Between(page, "<h2>Example", "</body>"))) {
        if (name.startsWith(u"File > "))
            EXPECT_NE(form.Action("File/" + name.mid(7)), nullptr) << name.toStdString();
        else
            EXPECT_TRUE(controls.contains(name)) << name.toStdString();
    }
}

// The symbol the schematic properties' example picks is offered there for
// a 2-port schematic (the list holds the symbols of as many pins as ports).
TEST(HelpPages, TheSchematicPropertiesExamplePicksAnOfferedSymbol)
{
    if (SymbolLibrary().ItemCount() == 0) {
        ASSERT_TRUE(LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb")).isEmpty());
    }
    const QString page = PageSource("SchematicProperties.htm");
    static const QRegularExpression pick(QStringLiteral("On a (\\d)-port schematic, open Symbol, pick (\\w+)"));
    const QRegularExpressionMatch m = pick.match(page);
    ASSERT_TRUE(m.hasMatch());
    const TLibItem *symbol = SymbolLibrary().FindItem(m.captured(2));
    ASSERT_NE(symbol, nullptr) << m.captured(2).toStdString();
    EXPECT_EQ(symbol->NodeCount(), m.captured(1).toInt());
}

// The eye diagram's example, step by step as written: the file imported
// under Data Files is offered as the source it names, and Start makes the page.
TEST(HelpPages, TheEyeDiagramExampleWorksAsWritten)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    const QString example = Between(PageSource("EyeDiagrams.htm"), "<h2>Example", "</body>");
    ASSERT_TRUE(example.contains("examples/amp.s2p"));
    const QStringList names = BoldNames(example);
    ASSERT_TRUE(names.contains("Import"));
    ASSERT_TRUE(names.contains("Tools > Signal Integrity > Eye Diagrams"));
    const qsizetype at = names.indexOf("Tools > Signal Integrity > Eye Diagrams");
    ASSERT_LT(at + 1, names.size());
    const QString source = names[at + 1];

    // Data Files, Import.
    prompt.fileNames = {QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")};
    std::unique_ptr<QMenu> menu(TreeMenu(form, form.Project().Roots().DataFiles));
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions())
        if (a->text() == u"Import")
            a->trigger();
    // File > Open, for a chart page in front.
    OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
    QAction *eye = form.Action("Signal Integrity/Eye Diagrams");
    ASSERT_NE(eye, nullptr);
    ASSERT_TRUE(form.Action("Tools")->isEnabled());
    QStringList offered;
    TModalHookScope hook([&](QDialog &d) {
        auto *dialog = qobject_cast<TEyeDiagramForm *>(&d);
        ASSERT_NE(dialog, nullptr);
        for (int i = 0; i < dialog->Sources->count(); ++i)
            offered << dialog->Sources->itemText(i);
        dialog->Sources->setCurrentIndex(dialog->Sources->findText(source));
        dialog->FromNode->setValue(1);
        dialog->ToNode->setValue(2);
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == u"Start") {
                b->click();
                return;
            }
    });
    eye->trigger();
    EXPECT_TRUE(offered.contains(source)) << offered.join(", ").toStdString();
    auto *page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Caption, "Eye Diagram");
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

namespace {

// A caption as a user reads it: no mnemonic, no trailing colon or dots, one
// space between words, rich text as its plain text.
QString Plain(QString s)
{
    if (Qt::mightBeRichText(s))
        s = QTextDocumentFragment::fromHtml(s).toPlainText();
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    s = s.simplified();
    // A title the dialog completes with a name ("Equation - " + name).
    while (s.endsWith(QLatin1Char(':')) || s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char('-')))
        s.chop(1);
    return s.trimmed();
}

void AddCaption(QSet<QString> &to, const QString &text)
{
    // A unit in brackets after a caption ("Gate start (nS)") follows the data.
    static const QRegularExpression unit(QStringLiteral(R"( \([^()]*\)$)"));
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (const QString p = Plain(line); !p.isEmpty())
            to << p << QString(p).remove(unit);
}

void AddMenu(QSet<QString> &to, const QMenu *menu)
{
    for (const QAction *a : menu->actions()) {
        AddCaption(to, a->text());
        if (a->menu())
            AddMenu(to, a->menu());
    }
}

// Every caption a user reads in a window: its title, labels, buttons, group
// boxes, tabs, entries of its lists, combo boxes and menus, table headers.
QSet<QString> Captions(const QWidget &w)
{
    QSet<QString> c;
    AddCaption(c, w.windowTitle());
    for (const QWidget *child : w.findChildren<QWidget *>()) {
        if (child->isWindow())
            AddCaption(c, child->windowTitle());
        if (auto *l = qobject_cast<const QLabel *>(child))
            AddCaption(c, l->text());
        else if (auto *b = qobject_cast<const QAbstractButton *>(child))
            AddCaption(c, b->text());
        else if (auto *g = qobject_cast<const QGroupBox *>(child))
            AddCaption(c, g->title());
        else if (auto *t = qobject_cast<const QTabBar *>(child))
            for (int i = 0; i < t->count(); ++i)
                AddCaption(c, t->tabText(i));
        else if (auto *cb = qobject_cast<const QComboBox *>(child))
            for (int i = 0; i < cb->count(); ++i)
                AddCaption(c, cb->itemText(i));
        else if (auto *m = qobject_cast<const QMenu *>(child))
            AddMenu(c, m);
        else if (auto *h = qobject_cast<const TtabbedHeader *>(child))
            for (const QString &tab : h->Tabs())
                AddCaption(c, tab);
        else if (auto *grid = qobject_cast<const Txygrid *>(child))
            // A value grid's first row holds its column captions.
            for (int col = 0; col < grid->columnCount(); ++col)
                AddCaption(c, grid->model()->index(0, col).data().toString());
        else if (auto *v = qobject_cast<const QAbstractItemView *>(child); v && v->model()) {
            const QAbstractItemModel &model = *v->model();
            for (int col = 0; col < model.columnCount(); ++col)
                AddCaption(c, model.headerData(col, Qt::Horizontal).toString());
            for (int row = 0; row < model.rowCount(); ++row)
                AddCaption(c, model.index(row, 0).data().toString());
        }
    }
    for (const QAction *a : w.findChildren<QAction *>())
        AddCaption(c, a->text());
    return c;
}

template <class TDialog>
QSet<QString> DialogCaptions()
{
    TDialog dialog;
    return Captions(dialog);
}

// A dialog's captions with each of its choices made in turn: the labels that
// follow a choice (a grid's columns, a step's unit) are named on its page.
template <class TDialog>
QSet<QString> EveryChoiceCaptions()
{
    TDialog dialog;
    QSet<QString> c = Captions(dialog);
    for (QRadioButton *choice : dialog.template findChildren<QRadioButton *>()) {
        choice->click();
        c += Captions(dialog);
    }
    return c;
}

// A chart page's captions with its menus filled as they are when shown.
QSet<QString> ChartPageCaptions(TChartFrame &page)
{
    for (QMenu *m : page.findChildren<QMenu *>())
        emit m->aboutToShow();
    return Captions(page);
}

// A project tree node's own name, its children's and the entries of its menu and its first item's.
QSet<QString> NodeCaptions(TMainForm &form, QTreeWidgetItem *node)
{
    QSet<QString> c;
    AddCaption(c, node->text(0));
    for (int i = 0; i < node->childCount(); ++i)
        AddCaption(c, node->child(i)->text(0));
    // The node's menu, and an item's under it.
    for (QTreeWidgetItem *n : {node, node->child(0)}) {
        if (!n)
            continue;
        form.TreeView1()->setCurrentItem(n);
        if (std::unique_ptr<QMenu> menu(TreeMenu(form, n)); menu)
            AddMenu(c, menu.get());
    }
    return c;
}

// The menu command a path such as "Tools > Signal Integrity > TDR Analyser" names, or null.
const QAction *MenuCommand(const TMainForm &form, const QString &path)
{
    const QStringList steps = path.split(QStringLiteral(" > "));
    QList<QAction *> level = form.menuBar()->actions();
    const QAction *found = nullptr;
    for (const QString &step : steps) {
        found = nullptr;
        for (const QAction *a : level)
            if (Plain(a->text()) == step)
                found = a;
        if (!found)
            return nullptr;
        level = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// The body of a help page, by its path below the help folder.
QString HelpSource(const QString &page)
{
    QFile f(QStringLiteral(TRELLIN_SOURCE_DIR "/resources/help/") + page);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << page.toStdString();
    return Between(QString::fromUtf8(f.readAll()), QStringLiteral("<h1>"), QStringLiteral("</body>"));
}

// The names a page sets in bold, entities read: captions of its dialog, or
// menu paths ("File > Open").
QStringList BoldCaptions(const QString &body)
{
    QStringList names;
    for (QString name : BoldNames(body))
        names << Plain(QTextDocumentFragment::fromHtml(name.replace(QStringLiteral(">"), QStringLiteral("&gt;")))
                           .toPlainText());
    return names;
}

} // namespace

// Each help page's bold words are the program's own: a menu path names a
// command of the main window's menus, any other a caption of the dialog the
// page documents (its labels, buttons, boxes, tabs, list and menu entries),
// so that the fields and the example a user follows are there as written.
// Every page of the help folder is in the table, or says why not.
TEST(HelpPages, EveryPageNamesWhatItsDialogShows)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    if (SymbolLibrary().ItemCount() == 0) {
        ASSERT_TRUE(LoadSymbolLibrary(QStringLiteral(TRELLIN_PROGRAM_DIR "/Circuit.vlb")).isEmpty());
    }
    const TProjectRoots &roots = form.Project().Roots();
    const auto node = [&form](QTreeWidgetItem *n) { return [&form, n] { return NodeCaptions(form, n); }; };
    const auto mainWindow = [&form] { return Captions(form); };
    // The pages a user opens, each made once when a row first needs it.
    TChartFrame *smithPage = nullptr, *xyPage = nullptr, *tdrPage = nullptr;
    TSchemFrame *schematic = nullptr;
    const auto smith = [&] {
        if (!smithPage) {
            OpenDataFile(QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p"));
            smithPage = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
            smithPage->Setview(9); // the Gate view, made when first shown
        }
        return ChartPageCaptions(*smithPage);
    };
    const auto xy = [&] {
        if (!xyPage)
            xyPage = AddChart(QStringLiteral("Gain"), gtXY);
        return ChartPageCaptions(*xyPage);
    };
    const auto tdr = [&] {
        if (!tdrPage) {
            smith();
            TTDRform analyser;
            analyser.FormActivate(*smithPage);
            tdrPage = analyser.StartButtonClick();
        }
        return ChartPageCaptions(*tdrPage);
    };
    const auto sheet = [&] {
        if (!schematic) {
            // "New Schematic" asks for a name: the one offered is taken.
            TModalHookScope named([](QDialog &d) { d.accept(); });
            form.Action("New/Schematic")->trigger();
            schematic = qobject_cast<TSchemFrame *>(TPageFrame::ActiveFrame.data());
        }
        return Captions(*schematic);
    };
    const auto gating = [&] {
        smith();
        QSet<QString> c;
        TModalHookScope hook([&](QDialog &d) {
            c = Captions(d);
            d.reject();
        });
        smithPage->Gating->GatingProperties();
        return c;
    };
    const auto eye = [] {
        TEyeDiagramForm dialog;
        dialog.FormActivate(); // the sources a user is offered
        return Captions(dialog);
    };
    TGPIB gpib;
    TTimedTest timed;
    // A data file of the project, as the pages' examples import one.
    prompt.fileNames = {QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")};
    {
        form.TreeView1()->setCurrentItem(roots.DataFiles);
        std::unique_ptr<QMenu> menu(TreeMenu(form, roots.DataFiles));
        for (QAction *a : menu->actions())
            if (a->text() == u"Import")
                a->trigger();
    }
    ASSERT_EQ(roots.DataFiles->childCount(), 1);
    const struct {
        const char *page;
        std::vector<std::function<QSet<QString>()>> shows;
    } pages[] = {
        {"Refplane.htm", {DialogCaptions<TRefPlaneForm>}},
        {"html/Arb_text.htm", {DialogCaptions<TEditTextForm>, xy, sheet}},
        {"html/Auto_scan.htm",
         {[] {
              TAutoscan2Form dialog(nullptr);
              return Captions(dialog);
          },
          node(roots.Instruments)}},
        {"html/CSV_importexport.htm", {DialogCaptions<TSaveForm>}},
        {"html/ChartColors.htm", {DialogCaptions<TChartForm>}},
        {"html/ChartScales.htm", {DialogCaptions<TChartForm>, mainWindow}},
        {"html/Comments.htm", {DialogCaptions<TCommentsForm>, mainWindow, xy}},
        {"html/Communicator.htm", {DialogCaptions<TCommunicateForm>, node(roots.Instruments)}},
        {"html/Createnew.htm", {DialogCaptions<TNewForm>}},
        {"html/CurveEdit.htm", {DialogCaptions<TCurveEditForm>, xy}},
        {"html/Data_files.htm", {node(roots.DataFiles), DialogCaptions<TSnPPropsForm>}},
        {"html/EQplotter.htm", {node(roots.Equations), DialogCaptions<TEqplot>}},
        {"html/ElementPropsDlg.htm", {DialogCaptions<TParamForm>, sheet}},
        {"html/ExcelOutput.htm", {DialogCaptions<TSaveForm>, mainWindow}},
        {"html/EyeDiagrams.htm", {eye, node(roots.DataFiles)}},
        {"html/IBISfiles.htm", {DialogCaptions<TIBISpropsForm>}},
        {"html/InstProperties.htm", {DialogCaptions<TInstrSetupForm>, node(roots.Instruments)}},
        {"html/Limits.htm", {EveryChoiceCaptions<TLimitForm>,
                             node(roots.Limits), xy}},
        {"html/LoadPull.htm", {DialogCaptions<TLoadPullForm>}},
        {"html/MdifBuilder.htm", {DialogCaptions<TMdifBuildForm>}},
        {"html/OutputEquations.htm", {DialogCaptions<TEqplot>}},
        {"html/Parameter_sweeps.htm", {EveryChoiceCaptions<TSweepform>}},
        {"html/RSsmartUSBSetup.htm", {DialogCaptions<TUSBsetupform>, DialogCaptions<TInstrSetupForm>}},
        {"html/Rs232setup.htm", {DialogCaptions<TRS232setupForm>, DialogCaptions<TInstrSetupForm>}},
        {"html/Saveasdlg.htm", {DialogCaptions<TSaveForm>}},
        {"html/ScalarSetup.htm", {DialogCaptions<TScalarSetupForm>}},
        {"html/SchematicEquations.htm", {DialogCaptions<TEqEditForm>, sheet, DialogCaptions<TSchemPropsForm>}},
        {"html/SchematicProperties.htm", {DialogCaptions<TSchemPropsForm>, sheet}},
        {"html/Schematics_overview.htm", {node(roots.Schematics), sheet}},
        {"html/SearchForFiles.htm", {DialogCaptions<TSearchForm>}},
        {"html/SnPProps.htm", {DialogCaptions<TSnPPropsForm>, node(roots.DataFiles)}},
        {"html/Sweeps.htm", {node(roots.Sweeps), DialogCaptions<TSweepform>}},
        {"html/TimeDomain.htm", {DialogCaptions<TTDRform>, DialogCaptions<TInvTimeForm>, smith, tdr, gating}},
        {"html/Timed_Measurements.htm",
         {[&timed] {
             TTimedForm dialog(timed);
             return Captions(dialog);
         }}},
        {"html/Titles.htm", {DialogCaptions<TChartForm>}},
        {"html/Tracmath.htm", {DialogCaptions<TMathForm>, xy}},
        {"html/TrendAnalysis.htm", {DialogCaptions<TTrendLineForm>, xy}},
        {"html/Tuning.htm", {DialogCaptions<TTuneForm>, sheet}},
        {"html/UserComponents.htm", {DialogCaptions<TUserDefCompForm>}},
        {"html/VNACapture.htm", {DialogCaptions<TAquireForm>}},
        {"html/VNASetup.htm", {DialogCaptions<TVNAsetupForm>}},
        {"html/VisaSetup.htm", {DialogCaptions<TVisaSetupForm>, DialogCaptions<TInstrSetupForm>}},
        {"html/WideMarkers.htm", {DialogCaptions<TMarkerPropsForm>, DialogCaptions<TMarkerVpropsForm>}},
        {"html/chartnav.htm", {mainWindow, smith, node(roots.Charts), DialogCaptions<TChartOptions>}},
        {"html/curveprop.htm", {DialogCaptions<TChartForm>}},
        {"html/lan_setup.htm", {DialogCaptions<TSktSetupForm>, DialogCaptions<TInstrSetupForm>}},
        {"html/mainwindow.htm", {mainWindow}},
        {"html/mdif_analysis.htm", {DialogCaptions<TIndexform>, smith}},
        {"html/mdif_files.htm", {DialogCaptions<TMDIFpropsForm>}},
        {"html/mixed_mode_sparameters.htm", {DialogCaptions<TMixedModeForm>}},
        {"html/normalizedlg.htm", {DialogCaptions<TNormalise>, mainWindow}},
        {"html/optionsdlg.htm", {[] { return Captions(*TheOptionsForm()); }}},
        {"html/printpreview.htm",
         {[&form] {
             TMultiPrintForm dialog(form.Project());
             return Captions(dialog);
         }}},
        {"html/remotelog.htm", {DialogCaptions<TLogForm>}},
        {"html/settingup.htm",
         {[&gpib] {
             TSystemForm dialog(gpib);
             return Captions(dialog);
         }}},
    };
    // The contents page lists the others; the scripting page's bold words head
    // its paragraphs, and ScriptPages.TheHelpPagesExamplePrintsTheMarkersValue
    // runs its example: of these only the menu paths are checked.
    const QSet<QString> unchecked = {QStringLiteral("index.htm"), QStringLiteral("html/Scriptingov.htm")};
    QSet<QString> checked;
    for (const auto &row : pages) {
        SCOPED_TRACE(row.page);
        checked << QString::fromLatin1(row.page);
        QSet<QString> captions;
        for (const auto &shows : row.shows)
            captions += shows();
        const QStringList names = BoldCaptions(HelpSource(QString::fromLatin1(row.page)));
        EXPECT_FALSE(names.isEmpty()) << "a page with nothing to check";
        for (const QString &name : names) {
            if (name.contains(QStringLiteral(" > ")))
                EXPECT_NE(MenuCommand(form, name), nullptr) << "no menu command " << name.toStdString();
            else
                EXPECT_TRUE(captions.contains(name)) << "not in the dialog: " << name.toStdString();
        }
    }
    // The pages left out still name only menu commands there are.
    for (const QString &page : unchecked)
        for (const QString &name : BoldCaptions(HelpSource(page))) {
            if (name.contains(QStringLiteral(" > "))) {
                EXPECT_NE(MenuCommand(form, name), nullptr) << page.toStdString() << ": no menu command " << name.toStdString();
            }
        }
    // Every page of the help folder is in the table or said to be left out.
    QDirIterator it(QStringLiteral(TRELLIN_SOURCE_DIR "/resources/help"), {QStringLiteral("*.htm")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next().mid(qsizetype(strlen(TRELLIN_SOURCE_DIR "/resources/help/")));
        EXPECT_TRUE(checked.contains(page) || unchecked.contains(page)) << "not checked: " << page.toStdString();
    }
}

// The Help button on each page of the chart settings opens the page that
// tells of that page's fields, by the page's own name.
TEST(HelpPages, EachTabOfTheChartSettingsOpensItsPage)
{
    TMainForm form;
    TChartForm settings;
    QPushButton *help = nullptr;
    for (QPushButton *b : settings.findChildren<QPushButton *>())
        if (Plain(b->text()) == u"Help")
            help = b;
    ASSERT_NE(help, nullptr);
    for (int tab = 0; tab < settings.Tabs->count(); ++tab) {
        const QString name = Plain(settings.Tabs->tabText(tab));
        SCOPED_TRACE(name.toStdString());
        CloseHelp();
        settings.Tabs->setCurrentIndex(tab);
        help->click();
        ASSERT_NE(HelpWindow(), nullptr);
        EXPECT_TRUE(HelpWindow()->isVisible());
        EXPECT_TRUE(Shown().contains(name)) << Shown().left(80).toStdString();
    }
    CloseHelp();
}

// F1 in a window the main window owns opens that window's page. The tune
// window is a tool window, whose keys also reach the main window's
// shortcuts, and its F1 opened the help contents (a bare main window in its
// own test had no Help menu to take the key). Tried here with the real main
// window and its Help menu: each owned window and dialog, made active as a
// user makes it, and F1 pressed in it.
TEST(HelpPages, F1InAWindowTheMainWindowOwnsOpensThatWindowsPage)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1000, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(form.Action("Help/Contents")->shortcut(), QKeySequence(QKeySequence::HelpContents));

    // F1 in the window, which is made the active one first; the page shown.
    const auto pressF1 = [](QWidget &window) -> QString {
        CloseHelp();
        // The offscreen platform does not make a window active by itself.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        if (QApplication::activeWindow() != &window)
            return QStringLiteral("(the window did not become active)");
        QTest::keyClick(&window, Qt::Key_F1);
        auto *browser = HelpWindow() ? HelpWindow()->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")) : nullptr;
        const QString page = browser ? browser->source().path() : QStringLiteral("(no help window)");
        CloseHelp();
        return page;
    };
    // A dialog the command shows modally, as the person meets it.
    const auto inDialog = [&pressF1](TMainForm &f, const char *command) {
        QString page = QStringLiteral("(no dialog)");
        TModalHookScope person([&](QDialog &dialog) { page = pressF1(dialog); });
        f.Action(QString::fromLatin1(command))->trigger();
        return page;
    };
    struct TCase {
        const char *window;
        std::function<QString(TMainForm &)> open; // opens it, presses F1, gives the page shown
        const char *page;
    };
    const TCase cases[] = {
        {"tune window",
         [&pressF1](TMainForm &f) {
             auto *page = qobject_cast<TSchemFrame *>(f.Project().AddSchematic(QStringLiteral("Tuned")));
             if (!page)
                 return QStringLiteral("(no schematic page)");
             schem::Tsymbol *c = page->Addcomponent("CAP", 0, 0, 0);
             if (!c || !c->Circuit)
                 return QStringLiteral("(no capacitor)");
             TuneForm().Execute(*page, c);
             const QString shown = pressF1(TuneForm());
             TuneForm().Forget(page);
             return shown;
         },
         "html/Tuning.htm"},
        {"remote log window",
         [&pressF1](TMainForm &f) {
             f.Action(QStringLiteral("Options/Remote log"))->trigger();
             auto *log = f.findChild<TLogForm *>(QStringLiteral("LogForm"));
             if (!log)
                 return QStringLiteral("(no log window)");
             const QString shown = pressF1(*log);
             log->close();
             return shown;
         },
         "html/remotelog.htm"},
        {"timed measurements", [&inDialog](TMainForm &f) { return inDialog(f, "Capture/Timed Measurements"); },
         "html/Timed_Measurements.htm"},
        {"system setup", [&inDialog](TMainForm &f) { return inDialog(f, "Options/System setup"); },
         "html/settingup.htm"},
        {"misc settings", [&inDialog](TMainForm &f) { return inDialog(f, "Options/Misc Settings"); },
         "html/optionsdlg.htm"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.window);
        const QString shown = c.open(form);
        EXPECT_TRUE(shown.endsWith(QString::fromLatin1(c.page))) << shown.toStdString();
    }
    // F1 in the main window itself still opens the contents.
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    QTest::keyClick(&form, Qt::Key_F1);
    ASSERT_TRUE(HelpWindow());
    EXPECT_TRUE(Shown().startsWith("Trellin3 Help"));
    CloseHelp();
    form.ProjectFile().ClearProject();
}
