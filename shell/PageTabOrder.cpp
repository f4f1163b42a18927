#include "shell/PageTabOrder.h"

#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "ui/PageFrame.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <algorithm>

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
        form.Project().MarkChanged();
    });
}
