#include "shell/FilePages.h"

#include "data/FileKinds.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTreeWidgetItem>

namespace {

// One file by whatever path it was named: through links, "..", a relative name.
QString FileKey(const QString &fn)
{
    const QFileInfo info(fn);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

TPageFrame *PageOfOwnFile(const TMainForm &form, const QString &fn)
{
    const QString key = FileKey(fn);
    for (TPageFrame *page : form.PageFrames())
        if (const QString own = page->OwnFile(); !own.isEmpty() && FileKey(own) == key)
            return page;
    return nullptr;
}

bool ShowPageOfOwnFile(TMainForm &form, const QString &fn)
{
    TPageFrame *page = PageOfOwnFile(form, fn);
    if (!page)
        return false;
    form.ShowPage(page);
    UpdateHistory(fn);
    return true;
}

QString NameForFilePage(const TMainForm &form, const QString &fn, const TPageFrame *page)
{
    const auto taken = [&form, page](const QString &name) {
        const QTabWidget *tabs = form.Pages();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->widget(i)->property("frame").value<TPageFrame *>() != page &&
                tabs->tabText(i).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        const QTreeWidgetItem *node = form.Project().FindItem(name);
        return node && TProjectTree::NodeData(node) != page;
    };
    return TProjectTree::NumberedCopy(PageNameOfFile(fn), taken);
}
