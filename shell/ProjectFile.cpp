#include "shell/ProjectFile.h"

#include "chartpages/ChartFrame.h"
#include "data/FileParser.h"
#include "data/KeywordLines.h"
#include "measurements/SimulationRun.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/ProjectTree.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Blocks of items this program does not hold yet, with their end words:
// they are skipped whole and reported.
struct TForeignBlock {
    const char *keyword;
    const char *endWord;
    const char *what;
};
const TForeignBlock ForeignBlocks[] = {{"SCRIPT", "ENDSCRIPT", "script"},
                                       {"INSTRUMENT", "ENDINST", "instrument"},
                                       {"SCHEMATIC", "ENDSCHEM", "schematic"}};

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
    F.append(QStringLiteral("Viewstyle=") + (ViewAsForms && ViewAsForms() ? "-1" : "0"));
    for (const Tdataset *d : FProject.DataFiles())
        d->AddText(F, QString());
    for (const TSweep *s : FProject.Sweeps())
        s->write(F);
    for (int i = 0; i < ProjectLimits().Count(); ++i)
        ProjectLimits().MItems(i)->AddText(F, QString());
    for (const TProjectBlockKind &kind : FBlockKinds)
        kind.Write(F);
    if (WriteInstruments)
        WriteInstruments(F);
    for (const TopEquation *eq : FProject.Equations())
        eq->Write(F);
    for (const TUserDefComp *c : FProject.Components())
        c->AddText(F, QString());
    if (WriteSchematic)
        for (QWidget *page : FProject.Schematics())
            WriteSchematic(page, F);
    for (QWidget *page : FProject.Charts()) {
        if (auto *p = qobject_cast<const TPageFrame *>(page))
            p->WriteBlock(F);
        // A measurement that cannot be written fails the save, which then
        // leaves the file on the disk as it was.
        for (const Tmeasurement *m : FProject.Measurements(page))
            m->Write(F);
    }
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
    if (!filename.isEmpty()) {
        WriteWholeFile(filename, bytes, TFileAccess::Private, BeforeCommit);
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
        if (BeforeCommit)
            BeforeCommit();
        if (QFileInfo::exists(target))
            WriteWholeFile(BackupName(),
                           oldRead ? old : ReadWholeFile(target, MaxDataFileSize, QStringLiteral("a project file")),
                           TFileAccess::Private);
    });
    FProject.MarkSaved();
    return true;
}

void TProjectFile::ReadBlocks(TFileParser &F, QStringList &skipped)
{
    QWidget *lastChart = nullptr;
    while (!F.GetLine().isEmpty()) {
        const QString k = F.nm;
        if (k == "END")
            return;
        const auto block = std::find_if(FBlockKinds.begin(), FBlockKinds.end(),
                                        [&k](const TProjectBlockKind &b) { return b.Keyword == k; });
        if (block != FBlockKinds.end()) {
            block->Read(F);
            continue;
        }
        if (k == "VIEWSTYLE") {
            if (F.GetBool() && SetViewAsForms)
                SetViewAsForms(true);
        } else if (k == "DATAFILE") {
            try {
                FProject.AddDataFile(ReadDatasetBlock(F));
            } catch (const ETrellinError &e) {
                // An unknown kind: its block was skipped.
                skipped.append(QString::fromUtf8(e.what()));
            }
        } else if (k == "SWEEP") {
            FProject.Addsweep(F.GetString())->read(F);
        } else if (k == "LIMIT") {
            auto limit = std::make_unique<TLimit>(ReadLimitName(F));
            limit->Load(F);
            FProject.AddLimit(limit);
        } else if (k == "INSTRUMENT" && LoadInstrument) {
            LoadInstrument(F);
        } else if (k == "SCHEMATIC" && LoadSchematic) {
            LoadSchematic(FProject.AddSchematic(TrimLine(F.GetString())), F);
        } else if (k == "CHART" && !FProject.MakeChartPage) {
            const int line = F.ln;
            F.SkipTo("ENDCHART");
            skipped.append("Line " + QString::number(line) +
                           ": a chart page block, which this program cannot read yet, was left out.");
        } else if (k == "CHART") {
            const QString name = F.GetString();
            const int kind = F.GetInt() == 1 ? 1 : 0;
            lastChart = FProject.AddChart(name, kind);
            auto *page = qobject_cast<TPageFrame *>(lastChart);
            if (!page)
                throw ETrellinError("A chart page could not be made");
            page->ReadBlock(F);
        } else if (k == "EQUATION") {
            FProject.AddEquation(F.GetString())->Load(F);
        } else if (k == "COMPONENT") {
            // A name taken already gets the next free number, as "New Component" does.
            const QString name = TProjectTree::Numbered(
                TUserDefComp::ReadName(F), [this](const QString &n) { return FProject.FindItem(n) != nullptr; });
            auto c = std::make_unique<TUserDefComp>(name, 2);
            c->Load(F);
            FProject.AddComponent(std::move(c));
        } else if (k == "MEASUREMENT") {
            // Measurements belong to the chart page read last before them.
            const int line = F.ln;
            auto m = std::make_unique<Tmeasurement>();
            m->Text = F.GetString().toStdString();
            m->Read(F);
            if (!m->Chart)
                m->Chart = qobject_cast<TChartFrame *>(lastChart);
            if (!lastChart || !FProject.AddMeasurement(lastChart, std::move(m)))
                skipped.append("Line " + QString::number(line) +
                               ": a measurement block before any chart page was left out.");
        } else {
            for (const TForeignBlock &b : ForeignBlocks) {
                if (k != QLatin1String(b.keyword))
                    continue;
                const int line = F.ln;
                F.SkipTo(b.endWord);
                skipped.append("Line " + QString::number(line) + ": a " + b.what +
                               " block, which this program does not read yet, was left out.");
                break;
            }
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
    QStringList skipped;
    try {
        TFileParser F(name);
        F.Expect("VER");
        const int version = F.GetInt();
        if (version >= 2)
            throw ETrellinError(("The project file \"" + name + "\" is of version " + QString::number(version) +
                                 ", which this program does not read.")
                                    .toStdString());
        ReadBlocks(F, skipped);
        if (SchematicsLoaded)
            SchematicsLoaded();
        // An equation that does not compile is kept as it was written.
        for (const QString &e : FProject.ResolveEquations())
            if (Report)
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
        if (Report)
            for (const QString &s : skipped)
                Report(s);
    }
}

void TProjectFile::ClearProject()
{
    FProject.DeleteAllCharts();
    FProject.DeleteAllSchematics();
    FProject.DeleteAllSweeps();
    FProject.DeleteAllDatafiles();
    FProject.DeleteAllLimits();
    FProject.DeleteAllEquations();
    FProject.DeleteAllComponents();
    if (ClearInstruments)
        ClearInstruments();
    for (const TProjectBlockKind &kind : FBlockKinds)
        kind.Clear();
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
    QString fn = UserPrompt().AskSaveFileName("Save Project", "Trellin configuration file (*.cfg)", QString());
    if (fn.isEmpty())
        return;
    if (QFileInfo(fn).suffix().isEmpty())
        fn += ".cfg";
    SaveConfig(fn);
}
