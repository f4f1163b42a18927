#include "shell/PageTabOrder.h"

#include "data/FileParser.h"
#include "shell/FilePages.h"
#include "shell/MainForm.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "ui/MessagePane.h"
#include "ui/PageFrame.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <memory>

namespace {

int TabIndexOf(const QTabWidget &pages, const void *frame)
{
    for (int i = 0; i < pages.count(); ++i)
        if (static_cast<const void *>(pages.widget(i)->property("frame").value<TPageFrame *>()) == frame)
            return i;
    return -1;
}

void FollowTabs(QTreeWidgetItem *root, const QTabWidget &pages)
{
    if (!root)
        return;
    // The places of the nodes that are pages on tabs, and those nodes by tab.
    std::vector<int> places;
    std::vector<std::pair<int, QTreeWidgetItem *>> byTab;
    for (int i = 0; i < root->childCount(); ++i) {
        const int tab = TabIndexOf(pages, TProjectTree::NodeData(root->child(i)));
        if (tab >= 0) {
            places.push_back(i);
            byTab.emplace_back(tab, root->child(i));
        }
    }
    std::stable_sort(byTab.begin(), byTab.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    bool same = true;
    for (std::size_t k = 0; k < places.size(); ++k)
        same = same && root->child(places[k]) == byTab[k].second;
    if (same)
        return;
    // Taking nodes out of the tree folds them: their unfolding is kept.
    QList<QTreeWidgetItem *> unfolded;
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->isExpanded())
            unfolded << root->child(i);
    QList<QTreeWidgetItem *> children = root->takeChildren();
    for (std::size_t k = 0; k < places.size(); ++k)
        children[places[k]] = byTab[k].second;
    const bool rootExpanded = root->isExpanded();
    root->addChildren(children);
    root->setExpanded(rootExpanded);
    for (QTreeWidgetItem *c : unfolded)
        c->setExpanded(true);
}

// The index of the tab with that caption, or -1.
int TabNamed(const QTabWidget &pages, const QString &caption)
{
    for (int i = 0; i < pages.count(); ++i)
        if (pages.tabText(i) == caption)
            return i;
    return -1;
}

// What the project file said of the tabs: the captions of the tabs shown,
// in order, and the one in front.
struct TTabsRead {
    QStringList Shown;
    QString Front;
};

// The tab of caption, opened again when its page is kept without a block
// of its own; -1 when no page has it.
int TabOrReopened(TMainForm &form, const QString &caption)
{
    QTabWidget &pages = *form.Pages();
    if (const int i = TabNamed(pages, caption); i >= 0)
        return i;
    try {
        for (const auto &reopen : form.PageReopeners)
            if (reopen(caption))
                return TabNamed(pages, caption);
    } catch (const std::exception &e) {
        // The rest of the project stands; the page stays closed, and says why.
        AddErrorLine("The page \"" + caption + "\" could not be opened again: " + QString::fromUtf8(e.what()));
    }
    return -1;
}

// The tabs that were shown stand in their order again, before the others
// (hidden ones and those no file named), and the one in front is shown in
// front. A schematic or script is written hidden, as every one on a tab is:
// only the one that was in front comes back shown, the others wait in their
// places. A layout is kept without its page, and each that was shown opens
// again with its schematic.
void PutTabsBack(TMainForm &form, const TTabsRead &read)
{
    QTabWidget &pages = *form.Pages();
    const int front = read.Front.isEmpty() ? -1 : TabOrReopened(form, read.Front);
    int place = 0;
    for (const QString &caption : read.Shown) {
        const int i = TabOrReopened(form, caption);
        if (i < place)
            continue; // no such page, or named twice
        if (i != place)
            pages.tabBar()->moveTab(i, place);
        ++place;
    }
    if (front >= 0) {
        const int i = TabNamed(pages, read.Front);
        pages.setTabVisible(i, true);
        pages.setCurrentIndex(i);
        // Viewed as forms, its window is the one in front.
        if (TPageFrame *frame = pages.widget(i)->property("frame").value<TPageFrame *>())
            form.ShowPage(frame);
    }
}

// Kept in the header, these kinds are cleared after every page has gone
// and loaded before the others: the commands then follow the pages as they
// are, with pages read back hidden, or none, in front.
void InstallTabsOfTheProject(TMainForm &form)
{
    auto read = std::make_shared<TTabsRead>();
    form.ProjectFile().AddBlockKind({QStringLiteral("TAB"), TBlockPlace::Header,
                                     [read](TFileParser &F, TProjectReading &) { read->Shown << F.GetString(); },
                                     [&form](QStringList &F) {
                                         const QTabWidget &pages = *form.Pages();
                                         // A page that would not come back is not listed.
                                         for (int i = 0; i < pages.count(); ++i)
                                             if (const auto *page = pages.widget(i)->property("frame").value<TPageFrame *>();
                                                 pages.isTabVisible(i) && (!page || ComesBackWithProject(*page)))
                                                 F.append(QStringLiteral("Tab=") + QuoteString(pages.tabText(i)));
                                     },
                                     {}, {}});
    form.ProjectFile().AddBlockKind({QStringLiteral("FRONT"), TBlockPlace::Header,
                                     [read](TFileParser &F, TProjectReading &) { read->Front = F.GetString(); },
                                     [&form](QStringList &F) {
                                         const int i = form.FrontPageIndex();
                                         const auto *page = i >= 0 ? form.Pages()->widget(i)->property("frame").value<TPageFrame *>() : nullptr;
                                         if (i >= 0 && (!page || ComesBackWithProject(*page)))
                                             F.append(QStringLiteral("Front=") +
                                                      QuoteString(form.Pages()->tabText(i)));
                                     },
                                     [&form, read] {
                                         *read = {};
                                         form.PagesChange();
                                     },
                                     [&form, read] {
                                         PutTabsBack(form, *read);
                                         *read = {};
                                         form.PagesChange();
                                     }});
}

} // namespace

void FollowTabOrder(TMainForm &form)
{
    const TProjectRoots &roots = form.Project().Roots();
    for (QTreeWidgetItem *root : {roots.Charts, roots.Schematics, roots.Scripts})
        FollowTabs(root, *form.Pages());
}

void InstallPageTabOrder(TMainForm &form)
{
    form.Pages()->setMovable(true);
    QObject::connect(form.Pages()->tabBar(), &QTabBar::tabMoved, &form, [&form] {
        FollowTabOrder(form);
        // Tabs put back as a project holds them change nothing of it.
        if (!form.ProjectFile().Loading)
            form.Project().MarkChanged();
    });
    InstallTabsOfTheProject(form);
}
