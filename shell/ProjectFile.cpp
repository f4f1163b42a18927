#include "shell/ProjectFile.h"

#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "data/ReadCancelled.h"
#include "data/TextFile.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"
#include "platform/ReadProgress.h"
#include "platform/StartHeap.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/ProjectTree.h"
#include "ui/FileDialogs.h"
#include "ui/PageFrame.h"
#include "ui/ShellServices.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>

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

// Compares a project text, as it is written piece by piece, with the file it
// is to replace, apart from the time in their headers (the second line,
// "! Date: ..."): the old file is read alongside, never whole.
class TSameButTime {
public:
    explicit TSameButTime(const QString &fn) : FOld(fn)
    {
        FSame = FOld.open(QIODevice::ReadOnly);
        if (FSame) {
            FOldHead = FOld.readLine();
            FSame = FOld.readLine().startsWith("! Date: ");
        }
    }
    void Compare(QByteArrayView piece)
    {
        while (FSame && !piece.isEmpty()) {
            if (FNewEnds < 2) {
                // The first line is compared whole, the date line passed over.
                const qsizetype end = piece.indexOf('\n');
                const qsizetype take = end < 0 ? piece.size() : end + 1;
                if (FNewEnds == 0)
                    FNewHead.append(piece.first(take));
                if (end >= 0 && ++FNewEnds == 1)
                    FSame = FNewHead == FOldHead;
                piece = piece.sliced(take);
                continue;
            }
            FSame = FOld.read(piece.size()) == piece;
            piece = {};
        }
    }
    bool Same() const { return FSame && FNewEnds >= 2 && FOld.atEnd(); }

private:
    QFile FOld;
    QByteArray FOldHead, FNewHead;
    int FNewEnds = 0;
    bool FSame = false;
};

// Raised by the default project's save when what it wrote is what the file
// holds: the file stays as it is, date line and all.
struct TUnchangedProject {};

// A copy of the file fn as backup, read and written a piece at a time.
void CopyWholeFile(const QString &fn, const QString &backup)
{
    QFile from(fn);
    if (!from.open(QIODevice::ReadOnly))
        throw ETrellinError(("Cannot open file \"" + fn + "\". " + from.errorString()).toStdString());
    WriteWholeFileFrom(
        backup,
        [&from](const TPutBytes &put) {
            for (QByteArray piece; !(piece = from.read(4 * MiB)).isEmpty();)
                put(piece);
            if (from.error() != QFileDevice::NoError)
                throw ETrellinError(("Cannot read file \"" + from.fileName() + "\". " + from.errorString()).toStdString());
        },
        TFileAccess::Private);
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

void TProjectFile::MakeLines(QStringList &F, const std::function<void(QStringList &F)> &flush) const
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    F.append("! Trellin config file");
    F.append("! Date: " + locale.toString(now.date(), QLocale::ShortFormat) +
             " Time: " + locale.toString(now.time(), QLocale::ShortFormat));
    F.append("Ver=1");
    const auto handOver = qScopeGuard([this] { FFlush = {}; });
    FFlush = flush;
    FItemsWritten = 0;
    FItems = FProject.DataFiles().size() + FProject.Charts().size();
    for (const TProjectBlockKind *kind : InOrder())
        if (kind->Write) {
            kind->Write(F);
            if (flush)
                flush(F);
        }
    F.append("End");
    if (flush)
        flush(F);
}

QStringList TProjectFile::ProjectLines() const
{
    QStringList F;
    MakeLines(F, {});
    return F;
}

QByteArray TProjectFile::ProjectBytes() const
{
    QByteArray bytes;
    WriteProject(QString(), [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

void TProjectFile::LinesWritten(QStringList &F) const
{
    if (!FFlush)
        return;
    FFlush(F);
    ++FItemsWritten;
    if (!ReadProgress().Report(FItemsWritten, std::max(FItems, FItemsWritten)))
        throw EReadCancelled("The save was cancelled; the file is as it was.");
}

void TProjectFile::WriteProject(const QString &target, const std::function<void(QByteArrayView)> &put) const
{
    qint64 size = 0, lineCount = 0;
    // Refused as soon as it grows past what the reader takes back, before
    // the file it would replace is touched.
    const auto refuse = [&target] {
        throw ETrellinError(("The project is larger than " + QString::number(MaxProjectFileSize / MiB) +
                             " MB, the most a project file may hold; \"" + target +
                             "\" is not written. Close some pages or remove data files, and save again.")
                                .toStdString());
    };
    QStringList F;
    MakeLines(F, [&](QStringList &lines) {
        const QByteArray bytes = KeywordTextBytes(lines);
        size += bytes.size();
        lineCount += lines.size();
        lines.clear();
        if (size > MaxProjectFileSize)
            refuse();
        put(bytes);
    });
    // Lines are counted against the whole size; written, the file has not
    // taken its name yet.
    if (lineCount >= MostTextLines(size, MaxProjectFileSize))
        refuse();
}

bool TProjectFile::SaveConfig(const QString &filename)
{
    // Nothing marked since the default project was loaded or saved: its text
    // is not even built (a large project takes seconds).
    if (filename.isEmpty() && !FDefaultProtected && !FProject.Changed() && QFileInfo(DefaultProjectName()).isFile())
        return true;
    if (filename.isEmpty() && FDefaultProtected)
        return false;
    const QString target = filename.isEmpty() ? DefaultProjectName() : filename;
    // What was written is what a file holds now.
    const auto saved = [this] {
        for (const TProjectBlockKind &kind : FBlockKinds)
            if (kind.Saved)
                kind.Saved();
    };
    const TReadTask task("Saving " + QFileInfo(target).fileName() + " ...");
    // The lines of the pages written, millions of small strings for a large
    // project, go back to the system once they are in the file.
    const auto trimmed = qScopeGuard([] { ReturnFreedHeap(); });
    if (!filename.isEmpty()) {
        WriteWholeFileFrom(
            target, [&](const TPutBytes &put) { WriteProject(target, put); }, TFileAccess::Private);
        saved();
        return true;
    }
    // A project that has not changed since it was loaded or saved is not
    // written again (nor its backup replaced by the same content): the file
    // stays as it is. Once the new project is safely on the disk, a complete
    // copy of the old one replaces the backup; only then does the new one
    // replace the old. A failure of either step leaves the default project
    // and its backup as they were.
    TSameButTime same(target);
    try {
        WriteWholeFileFrom(
            target,
            [&](const TPutBytes &put) {
                WriteProject(target, [&](QByteArrayView piece) {
                    same.Compare(piece);
                    put(piece);
                });
            },
            TFileAccess::Private, [&] {
                if (same.Same())
                    throw TUnchangedProject{};
                if (QFileInfo::exists(target))
                    CopyWholeFile(target, BackupName());
            });
    } catch (const TUnchangedProject &) {
    }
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
        if (!ReadProgress().Report(F.ln, F.size()))
            throw EReadCancelled();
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
            reading.Skipped.append(ReadErrorText(F.Filename, line,
                                                 QStringLiteral("A ") + QLatin1String(b.what) +
                                                     " block, which this program does not read yet, was left out."));
            break;
        }
    }
    // A file cut short (a full disk, a copy broken off) loses its last line
    // first: reading it as complete would let the next save destroy the rest.
    RaiseReadError(F.ln, "The project file ends before its \"End\" line; it is incomplete.");
}

std::unique_ptr<TFileParser> TProjectFile::ReadProjectFile(const QString &filename)
{
    auto F = std::make_unique<TFileParser>(filename, MaxProjectFileSize, QStringLiteral("a project file"));
    const int version = NameReadErrors(filename, [&] {
        F->Expect("VER");
        return F->GetInt();
    });
    if (version >= 2)
        throw EReadError(filename, F->ln,
                         "The project is of version " + QString::number(version) + ", which this program does not read.");
    // A file cut short (a full disk, a copy broken off) loses its last line
    // first: reading it as complete would let the next save destroy the rest.
    bool ended = false;
    for (qsizetype i = F->size() - 1; i >= F->ln && !ended; --i)
        ended = TrimLine(F->at(i)).compare(QLatin1String("End"), Qt::CaseInsensitive) == 0;
    if (!ended)
        throw EReadError(filename, int(F->size()), "The project file ends before its \"End\" line; it is incomplete.");
    return F;
}

void TProjectFile::LoadConfig(const QString &filename)
{
    const bool isDefault = filename.isEmpty();
    const QString name = isDefault ? DefaultProjectName() : filename;
    if (isDefault && !QFileInfo(name).isFile())
        return;
    {
        std::unique_ptr<TFileParser> F;
        try {
            F = ReadProjectFile(name);
        } catch (...) {
            if (isDefault)
                FDefaultProtected = true;
            throw;
        }
        LoadConfig(*F, isDefault);
    }
    // The file's lines, millions of small strings for a large project, are gone.
    ReturnFreedHeap();
}

void TProjectFile::LoadConfig(TFileParser &F, bool isDefault)
{
    Loading = true;
    TProjectReading reading;
    const QStringList &skipped = reading.Skipped;
    try {
        NameReadErrors(F.Filename, [&] { ReadBlocks(F, reading); });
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

QString TProjectFile::SaveConfig1Click()
{
    // The main window's save dialog, which a script's SaveDlg shares.
    const QString fn = ExecSaveDialogFor(QStringLiteral("Save Project"),
                                         QStringLiteral("Trellin configuration file (*.cfg)|*.cfg"),
                                         QStringLiteral("cfg"), QString(), nullptr);
    if (!fn.isEmpty())
        SaveConfig(fn);
    return fn;
}
