#include "shell/ProjectFile.h"

#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/ProjectTree.h"
#include "ui/FileDialogs.h"
#include "ui/PageFrame.h"
#include "ui/ShellServices.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Blocks whose kind a program may lack (a test's, a tool's), with their end
// words: they are skipped whole and reported.
struct TForeignBlock {
    const char *keyword;
    const char *endWord;
    const char *what;
};
const TForeignBlock ForeignBlocks[] = {{"SCRIPT", "ENDSCRIPT", "script"},
                                       {"INSTRUMENT", "ENDINST", "instrument"},
                                       {"SCHEMATIC", "ENDSCHEM", "schematic"}};

void Report(const QString &text) { ShellServices().AddLine(TMessageList::Messages, text); }

// Whether two project texts differ in nothing but the time in their header
// (its second line, "! Date: ...").
bool SameButTime(const QByteArray &a, const QByteArray &b)
{
    const auto split = [](const QByteArray &t, QByteArrayView &head, QByteArrayView &tail) {
        head = tail = QByteArrayView();
        const qsizetype date = t.indexOf("\r\n") + 2;
        const qsizetype end = date >= 2 ? t.indexOf("\r\n", date) : -1;
        if (end < 0 || !QByteArrayView(t).sliced(date).startsWith("! Date: "))
            return false;
        head = QByteArrayView(t).first(date);
        tail = QByteArrayView(t).sliced(end);
        return true;
    };
    QByteArrayView headA, tailA, headB, tailB;
    return split(a, headA, tailA) && split(b, headB, tailB) && headA == headB && tailA == tailB;
}

} // namespace

TProjectFile::TProjectFile(TProjectTree &project, const QString &settingsFolder)
    : FProject(project), FFolder(settingsFolder)
{
    if (!FFolder.isEmpty() && !FFolder.endsWith(u'/'))
        FFolder += u'/';
    // The header always names a view style; a program without a main window
    // shows its pages as tabs. The main window adds its own kind instead.
    AddBlockKind({QStringLiteral("VIEWSTYLE"), TBlockPlace::Header, [](TFileParser &, TProjectReading &) {},
                  [](QStringList &F) { F.append(QStringLiteral("Viewstyle=0")); }, {}, {}});
    project.AddBlockKinds(*this);
}

std::vector<const TProjectBlockKind *> TProjectFile::InOrder() const
{
    std::vector<const TProjectBlockKind *> kinds;
    for (const TProjectBlockKind &k : FBlockKinds)
        kinds.push_back(&k);
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const TProjectBlockKind *a, const TProjectBlockKind *b) { return a->Place < b->Place; });
    return kinds;
}

QStringList TProjectFile::ProjectLines() const
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList F;
    F.append("! Trellin config file");
    F.append("! Date: " + locale.toString(now.date(), QLocale::ShortFormat) +
             " Time: " + locale.toString(now.time(), QLocale::ShortFormat));
    F.append("Ver=1");
    for (const TProjectBlockKind *kind : InOrder())
        if (kind->Write)
            kind->Write(F);
    F.append("End");
    return F;
}

bool TProjectFile::SaveConfig(const QString &filename)
{
    // Nothing marked since the default project was loaded or saved: its text
    // is not even built (a large project takes seconds).
    if (filename.isEmpty() && !FDefaultProtected && !FProject.Changed() && QFileInfo(DefaultProjectName()).isFile())
        return true;
    const QByteArray bytes = KeywordTextBytes(ProjectLines());
    // What was written is what a file holds now.
    const auto saved = [this] {
        for (const TProjectBlockKind &kind : FBlockKinds)
            if (kind.Saved)
                kind.Saved();
    };
    if (!filename.isEmpty()) {
        WriteWholeFile(filename, bytes, TFileAccess::Private);
        saved();
        return true;
    }
    if (FDefaultProtected)
        return false;
    const QString target = DefaultProjectName();
    // A project that has not changed since it was loaded or saved is not
    // written again (nor its backup replaced by the same content): a large
    // one would cost the user seconds at every close.
    QByteArray old; // the file as it stands, kept for the backup
    bool oldRead = false;
    if (QFileInfo(target).isFile()) {
        try {
            old = ReadWholeFile(target, MaxDataFileSize, QStringLiteral("a project file"));
            oldRead = true;
            if (SameButTime(bytes, old)) {
                FProject.MarkSaved();
                saved();
                return true;
            }
        } catch (const ETrellinError &) {
            // Unreadable as it stands: written anew below.
        }
    }
    // Once the new project is safely on the disk, a complete copy of the old
    // one replaces the backup; only then does the new one replace the old.
    // A failure of either step leaves the default project and its backup as
    // they were.
    WriteWholeFile(target, bytes, TFileAccess::Private, [&] {
        if (QFileInfo::exists(target))
            WriteWholeFile(BackupName(),
                           oldRead ? old : ReadWholeFile(target, MaxDataFileSize, QStringLiteral("a project file")),
                           TFileAccess::Private);
    });
    FProject.MarkSaved();
    saved();
    return true;
}

void TProjectFile::ReadBlocks(TFileParser &F, TProjectReading &reading)
{
    while (!F.GetLine().isEmpty()) {
        const QString k = F.nm;
        if (k == "END")
            return;
        const auto block = std::find_if(FBlockKinds.begin(), FBlockKinds.end(),
                                        [&k](const TProjectBlockKind &b) { return b.Keyword == k; });
        if (block != FBlockKinds.end()) {
            block->Read(F, reading);
            continue;
        }
        for (const TForeignBlock &b : ForeignBlocks) {
            if (k != QLatin1String(b.keyword))
                continue;
            const int line = F.ln;
            F.SkipTo(b.endWord);
            reading.Skipped.append("Line " + QString::number(line) + ": a " + b.what +
                                   " block, which this program does not read yet, was left out.");
            break;
        }
    }
    // A file cut short (a full disk, a copy broken off) loses its last line
    // first: reading it as complete would let the next save destroy the rest.
    RaiseReadError(F.ln, "The project file ends before its \"End\" line; it is incomplete.");
}

void TProjectFile::LoadConfig(const QString &filename)
{
    const bool isDefault = filename.isEmpty();
    const QString name = isDefault ? DefaultProjectName() : filename;
    if (isDefault && !QFileInfo(name).isFile())
        return;
    Loading = true;
    TProjectReading reading;
    const QStringList &skipped = reading.Skipped;
    try {
        TFileParser F(name);
        F.Expect("VER");
        const int version = F.GetInt();
        if (version >= 2)
            throw ETrellinError(("The project file \"" + name + "\" is of version " + QString::number(version) +
                                 ", which this program does not read.")
                                    .toStdString());
        ReadBlocks(F, reading);
        for (const TProjectBlockKind *kind : InOrder())
            if (kind->Loaded)
                kind->Loaded();
        // An equation that does not compile is kept as it was written.
        for (const QString &e : FProject.ResolveEquations())
            Report(e);
        // The pages are drawn with the measurements read; their scales stay
        // as the project keeps them.
        DoSimulate(false);
        // Drawn again, each page is still what the project holds.
        for (const QList<QWidget *> &pages : {FProject.Charts(), FProject.Schematics()})
            for (QWidget *w : pages)
                if (auto *page = qobject_cast<TPageFrame *>(w))
                    page->SetModified(false);
    } catch (...) {
        Loading = false;
        if (isDefault)
            FDefaultProtected = true;
        throw;
    }
    Loading = false;
    if (isDefault)
        FProject.MarkSaved(); // what the tree now holds is what the file holds
    if (!skipped.isEmpty()) {
        if (isDefault)
            FDefaultProtected = true;
        for (const QString &s : skipped)
            Report(s);
    }
}

void TProjectFile::ClearProject()
{
    const std::vector<const TProjectBlockKind *> kinds = InOrder();
    for (auto k = kinds.rbegin(); k != kinds.rend(); ++k)
        if ((*k)->Clear)
            (*k)->Clear();
}

void TProjectFile::AddBlockKind(TProjectBlockKind kind)
{
    for (TProjectBlockKind &b : FBlockKinds)
        if (b.Keyword == kind.Keyword) {
            b = std::move(kind);
            return;
        }
    FBlockKinds.push_back(std::move(kind));
}

void TProjectFile::SaveConfig1Click()
{
    // The main window's save dialog, which a script's SaveDlg shares.
    const QString fn = ExecSaveDialogFor(QStringLiteral("Save Project"),
                                         QStringLiteral("Trellin configuration file (*.cfg)|*.cfg"),
                                         QStringLiteral("cfg"), QString());
    if (!fn.isEmpty())
        SaveConfig(fn);
}
