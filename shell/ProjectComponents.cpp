// The project's user-defined components: children of the "Components" node,
// each node holding its component.
#include "shell/ProjectTree.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QTreeWidget>

TUserDefComp *TProjectTree::AddComponent(std::unique_ptr<TUserDefComp> c)
{
    // FComponents owns the component and the tree node only points to it; c is empty after the
    // move, so the pointer is taken from the list.
    FComponents.push_back(std::move(c));
    TUserDefComp *p = FComponents.back().get();
    AddNode(FRoots.Components, p->Name, p, imgComponent);
    return p;
}

TUserDefComp *TProjectTree::FindComponent(const QString &name) const
{
    for (const auto &c : FComponents)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QList<TUserDefComp *> TProjectTree::Components() const
{
    QList<TUserDefComp *> list;
    // Follows the order of the tree nodes, which may differ from the order in FComponents.
    for (int i = 0; i < FRoots.Components->childCount(); ++i)
        list.append(static_cast<TUserDefComp *>(NodeData(FRoots.Components->child(i))));
    return list;
}

void TProjectTree::DeleteAllComponents()
{
    // The nodes go first because they hold plain pointers to the components that clear() frees.
    // Deleting a child takes it out of its parent, so the loop ends.
    while (FRoots.Components->childCount() > 0)
        delete FRoots.Components->child(0);
    FComponents.clear();
}

TUserDefComp *TProjectTree::NewComponentAction()
{
    const auto taken = [this](const QString &n) { return FindItem(n) != nullptr; };
    QString name = DefaultName(QStringLiteral("Comp"), taken);
    if (!InputQuery(QStringLiteral("New Component"), QStringLiteral("Enter Component name"), name) ||
        name.trimmed().isEmpty())
        return nullptr;
    return AddComponent(std::make_unique<TUserDefComp>(Numbered(name.trimmed(), taken), 2));
}

void TProjectTree::ComponentRenamed(TUserDefComp *c)
{
    // c->Name already holds the new name, so the node is found by its pointer; its text still has
    // the old name, which a refused rename restores.
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; !node && i < FRoots.Components->childCount(); ++i)
        if (NodeData(FRoots.Components->child(i)) == c)
            node = FRoots.Components->child(i);
    if (!node || node->text(0) == c->Name)
        return;
    const QString wanted = c->Name.trimmed();
    QTreeWidgetItem *other = FindItem(wanted);
    // Finding the component's own node is no clash: "Comp1 " is trimmed to "Comp1" and accepted.
    if (wanted.isEmpty() || (other && other != node)) {
        c->Name = node->text(0);
        UserPrompt().Show(TPromptKind::Error, "An object with name \"" + wanted + "\" already exists; the component keeps the name \"" + c->Name + "\".");
        return;
    }
    c->Name = wanted;
    // Code carries its own copy of the name, kept equal here.
    c->Code->Name = wanted;
    node->setText(0, wanted);
}
