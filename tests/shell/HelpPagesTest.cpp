// Every help topic the program can open has its page: the topics its source
// names, every element's and every measurement kind's page, and the Help
// entries a user reaches through the project tree, the Help menu and a
// dialog's Help button open a real page, not "Help page missing".
#include <gtest/gtest.h>

#include "analysis/MeasureKinds.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "schematic/SchemFrame.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/TreeEvents.h"
#include "simulator/ElementDefinitions.h"
#include "ui/HelpTopics.h"

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTreeWidget>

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
        if (!e.Description.isEmpty())
            EXPECT_TRUE(page.contains(e.Description.toHtmlEscaped())) << e.Name.toStdString();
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
