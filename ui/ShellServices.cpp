#include "ui/ShellServices.h"

#include "data/FileKinds.h"
#include "numeric/Errors.h"

#include <cstdio>

namespace {

// A program without a main window: no pages, no actions, lines to standard error.
class TNoShell : public TShellServices {
public:
    // Calls that would have to produce a page or open a file raise an error, while lookups answer
    // null or an empty list, so callers must be ready for both.
    TPageFrame *AddPage(const QString &, TpageType, bool) override { throw ETrellinError("No main window"); }
    TPageFrame *AdoptPage(std::unique_ptr<TPageFrame>, const QString &, bool) override
    {
        throw ETrellinError("No main window");
    }
    TPageFrame *FindChart(const QString &) override { return nullptr; }
    QList<TPageFrame *> ChartPages() override { return {}; }
    Tdataset *FindDataSet(const QString &) override { return nullptr; }
    void PageRenamed(TPageFrame *, const QString &) override {}
    void ClosePage(TPageFrame &) override {}
    void FileUsed(const QString &) override {}
    void OpenFile(const QString &) override { throw ETrellinError("No main window"); }
    QAction *Action(const QString &) override { return nullptr; }
    QWidget *Window() override { return nullptr; }
    void EnableButtons(bool) override {}
    TShellSettings Settings() override { return {}; }
    bool AbortRequested() override { return false; }
    void ShowHelp(const QString &) override {}
    void AddLine(TMessageList list, const QString &text) override
    {
        std::fprintf(stderr, "%s%s\n", list == TMessageList::Errors ? "Error: " : "", qPrintable(text));
    }
    void ClearMessages() override {}
    void ClearOutput() override {}
    void SetStatus(int, const QString &) override {}
    void SetColourPanel(const QColor &) override {}
};

} // namespace

QString TShellServices::FilePageName(const QString &fileName, const TPageFrame *)
{
    return PageNameOfFile(fileName);
}

// The shell chooses the name, and the page takes it as its caption before the shell hears of the
// rename, so a shell that looks at the page then finds the new caption set.
QString NamePageAfterFile(TPageFrame &page, const QString &fileName)
{
    const QString name = ShellServices().FilePageName(fileName, &page);
    page.SetCaption(name);
    ShellServices().PageRenamed(&page, name);
    return name;
}

template <>
TShellServices &TSeam<TShellServices>::Default()
{
    // Made on the first call and shared by all later ones; it holds no state of its own.
    static TNoShell noShell;
    return noShell;
}

// ---- the recording fake

TPageFrame *TRecordingShell::AddPage(const QString &name, TpageType kind, bool)
{
    // Without a MakePage callback this fails just as the shell without a window does. A null page
    // from the callback is returned but not listed.
    if (!MakePage)
        throw ETrellinError("No main window");
    TPageFrame *page = MakePage(name, kind);
    if (page)
        Pages.append({name, page});
    return page;
}

TPageFrame *TRecordingShell::AdoptPage(std::unique_ptr<TPageFrame> page, const QString &name, bool)
{
    // The plain pointer is taken before the move, which empties page. Adopted keeps the ownership
    // and Pages only refers to it.
    TPageFrame *p = page.get();
    Adopted.push_back(std::move(page));
    Pages.append({name, p});
    return p;
}

QList<TPageFrame *> TRecordingShell::ChartPages()
{
    QList<TPageFrame *> pages;
    // Every listed pointer is followed here, so a page must leave Pages before it is freed.
    for (const auto &[n, page] : Pages)
        if (page->IsChart())
            pages << page;
    return pages;
}

Tdataset *TRecordingShell::FindDataSet(const QString &name)
{
    // Case is ignored and the first match wins, so of "Data" and "DATA" only the earlier can be
    // found.
    for (const auto &[n, set] : DataSets)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return set;
    return nullptr;
}

TPageFrame *TRecordingShell::FindChart(const QString &name)
{
    for (const auto &[n, page] : Pages)
        if (page->IsChart() && n.compare(name, Qt::CaseInsensitive) == 0)
            return page;
    return nullptr;
}

void TRecordingShell::PageRenamed(TPageFrame *page, const QString &name)
{
    // The page is found by its pointer, not its name. Renaming "A" to "B" logs "A -> B"; a page
    // not in the list logs " -> B" and is not added.
    for (auto &[n, p] : Pages)
        if (p == page) {
            Renamed << n + " -> " + name;
            n = name;
            return;
        }
    Renamed << " -> " + name;
}

void TRecordingShell::ClosePage(TPageFrame &page)
{
    // The entry is removed and its name logged before the Close callback runs, so the callback may
    // free the page without leaving a dangling entry. An unlisted page logs an empty name.
    QString name;
    for (qsizetype k = 0; k < Pages.size(); ++k)
        if (Pages[k].second == &page) {
            name = Pages[k].first;
            Pages.removeAt(k);
            break;
        }
    Closed << name;
    if (Close)
        Close(page);
}

void TRecordingShell::OpenFile(const QString &fileName)
{
    Opened << fileName;
    if (Open)
        Open(fileName);
}

void TRecordingShell::ClearMessages()
{
    for (QStringList &l : Lines)
        l.clear();
}

void TRecordingShell::SetStatus(int panel, const QString &text)
{
    // A panel number outside the array is ignored.
    if (panel >= 0 && panel < int(std::size(Status)))
        Status[panel] = text;
}
