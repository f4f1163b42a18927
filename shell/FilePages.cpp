#include "shell/FilePages.h"

#include "data/FileKinds.h"
#include "data/FileParser.h"
#include "shell/CodePages.h"
#include "shell/GeometryPages.h"
#include "shell/ProjectFile.h"
#include "ui/MessagePane.h"
#include "shell/MainForm.h"
#include "shell/ProjectTree.h"
#include "shell/RecentFiles.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QTreeWidgetItem>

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

bool FreeFileForSave(TMainForm &form, const QString &fn, const TPageFrame *saver)
{
    TPageFrame *other = PageOfOwnFile(form, fn);
    if (!other || other == saver)
        return true;
    QString name;
    const QTabWidget *tabs = form.Pages();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->property("frame").value<TPageFrame *>() == other)
            name = tabs->tabText(i);
    if (!other->FreedOnClose()) {
        // A script or a schematic stays in the project when its tab closes.
        const QString kind = other->Kind() == ptscript ? QStringLiteral("script") : QStringLiteral("schematic");
        UserPrompt().Show(TPromptKind::Warning,
                          "\"" + fn + "\" is the file of the " + kind + " \"" + name +
                              "\" of the project; saving over it would give one file two pages. Save under "
                              "another name, or delete that " + kind + " from the project first.");
        return false;
    }
    if (UserPrompt().Ask(TPromptKind::Confirmation,
                         "\"" + fn + "\" is the file of the page \"" + name +
                             "\", which is open.\nClose that page and save over its file?",
                         pbYes | pbNo) != pbYes)
        return false;
    // Its own question first: Cancel keeps that page, and nothing is written.
    if (other->CheckChanged())
        return false;
    form.FreePage(other);
    return true;
}

bool ComesBackWithProject(const TPageFrame &page)
{
    return !(page.Kind() == ptgeom || page.Kind() == ptcode) || !page.OwnFile().isEmpty();
}

void InstallFilePagesOfTheProject(TMainForm &form)
{
    form.ProjectFile().AddBlockKind(
        {QStringLiteral("FILEPAGE"), TBlockPlace::Layouts,
         [&form](TFileParser &F, TProjectReading &) {
             const QString caption = F.GetString();
             const QString fn = F.GetString();
             // A file gone or changed beyond reading leaves the page closed,
             // and says so; the rest of the project stands.
             try {
                 if (PageOfOwnFile(form, fn))
                     return;
                 switch (FileKindOf(fn).Kind) {
                 case TFileKind::Geometry:
                     OpenGeometryFile(fn);
                     break;
                 case TFileKind::CodeModule:
                     OpenCodeModule(fn);
                     break;
                 default:
                     throw ETrellinError(("\"" + fn + "\" is no geometry or code module.").toStdString());
                 }
             } catch (const std::exception &e) {
                 ::AddErrorLine("The page \"" + caption + "\" could not be opened again: " + QString::fromUtf8(e.what()));
             }
         },
         [&form](QStringList &F) {
             const QTabWidget *tabs = form.Pages();
             for (int i = 0; i < tabs->count(); ++i) {
                 const auto *page = tabs->widget(i)->property("frame").value<TPageFrame *>();
                 if (page && (page->Kind() == ptgeom || page->Kind() == ptcode) && !page->OwnFile().isEmpty())
                     F.append("FilePage=" + QuoteString(tabs->tabText(i)) + "," + QuoteString(page->OwnFile()));
             }
         },
         {}, {}});
}
