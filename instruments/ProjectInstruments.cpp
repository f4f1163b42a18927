/*
 * Keeps the project's instruments and its unreadable blocks in one list, so that saving writes
 * both in their order. ReadBlock has a registered maker build the driver, lets it load itself and
 * passes it to Add; when loading raises, the block's lines become an entry without an instrument.
 * That null pointer is what tells the two kinds of entry apart when they are written or looked up.
 * Makers are shared by the whole program, while entries belong to one project.
 */
#include "instruments/ProjectInstruments.h"

#include "data/FileParser.h"

#include <QMap>

namespace {

QMap<QString, TProjectInstruments::TMaker> &Makers()
{
    // Built on first use, so a driver may register during static initialisation, whatever the
    // order of the source files.
    static QMap<QString, TProjectInstruments::TMaker> makers;
    return makers;
}

bool IsEndInst(const QString &raw)
{
    const QString t = TrimLine(raw);
    return t.compare(QLatin1String("EndInst"), Qt::CaseInsensitive) == 0 ||
           t.startsWith(QLatin1String("EndInst="), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("EndInst "), Qt::CaseInsensitive);
}

// The last line of the block that starts at index start: its "EndInst", or
// the line before the next line of the file's outer level when the block
// has no end of its own.
int BlockEnd(const QStringList &lines, int start)
{
    for (int i = start + 1; i < lines.size(); ++i) {
        const QString &raw = lines.at(i);
        // Tested before the outer-level rule, since an unindented EndInst would otherwise end the
        // block one line early and be left out of it.
        if (IsEndInst(raw))
            return i;
        const QString t = TrimLine(raw);
        if (!t.isEmpty() && !t.startsWith(u'!') && !raw.at(0).isSpace())
            return i - 1;
    }
    return int(lines.size()) - 1;
}

} // namespace

void TProjectInstruments::RegisterClass(const QString &classWord, TMaker maker)
{
    Makers().insert(classWord.toUpper(), std::move(maker));
}

std::unique_ptr<TInstrument> TProjectInstruments::MakeInstrument(const QString &classWord)
{
    const auto it = Makers().constFind(classWord.toUpper());
    // A word registered with an empty maker counts as having no driver.
    if (it != Makers().constEnd() && *it)
        return (*it)();
    return std::make_unique<TInstrument>();
}

bool TProjectInstruments::HasClass(const QString &classWord)
{
    const auto it = Makers().constFind(classWord.toUpper());
    return it != Makers().constEnd() && *it;
}

TInstrument *TProjectInstruments::ReadBlock(TFileParser &f, const std::function<void(const QString &)> &report)
{
    // ln is already one past the "Instrument=" line, so this is that line's index; the reports add
    // 1 to count from one.
    const int start = f.ln - 1;
    const QString classWord = f.GetString();
    const QString name = f.GetString();
    std::unique_ptr<TInstrument> inst = MakeInstrument(classWord);
    inst->Name = name;
    try {
        inst->Load(f);
        // The generic instrument leaves its end word to the reader of the block.
        if (inst->InstType == IT_unknown)
            f.Expect(QStringLiteral("EndInst"));
    } catch (const std::exception &e) {
        const int end = BlockEnd(f, start);
        TEntry kept;
        kept.keptName = name;
        kept.keptLines = f.mid(start, end - start + 1);
        FEntries.push_back(std::move(kept));
        f.ln = end + 1;
        if (report)
            report("Line " + QString::number(start + 1) + ": the instrument \"" + name +
                   "\" could not be read and is kept unchanged in the project. " +
                   QString::fromStdString(e.what()).replace(u'\n', u' '));
        return nullptr;
    }
    if (report)
        for (const QString &note : inst->LoadNotes)
            report("Line " + QString::number(start + 1) + ": " + note);
    return Add(std::move(inst));
}

TInstrument *TProjectInstruments::Add(std::unique_ptr<TInstrument> instrument)
{
    TInstrument *p = instrument.get();
    TEntry entry;
    entry.instrument = std::move(instrument);
    FEntries.push_back(std::move(entry));
    // Called once the entry is in the list, so the callback can already find the instrument there.
    if (OnAdded)
        OnAdded(p);
    return p;
}

void TProjectInstruments::AddText(QStringList &f) const
{
    for (const TEntry &e : FEntries) {
        if (e.instrument)
            e.instrument->AddText(f, QString());
        else
            f.append(e.keptLines);
    }
}

void TProjectInstruments::Clear() { FEntries.clear(); }

void TProjectInstruments::Remove(TInstrument *instrument)
{
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
        if (it->instrument.get() == instrument) {
            FEntries.erase(it);
            return;
        }
}

void TProjectInstruments::RemoveKept(const QString &name)
{
    // The name must match exactly here, unlike in Find; every kept block of that name goes, while
    // instruments stay.
    std::erase_if(FEntries, [&name](const TEntry &e) { return !e.instrument && e.keptName == name; });
}

std::vector<TInstrument *> TProjectInstruments::Instruments() const
{
    std::vector<TInstrument *> list;
    for (const TEntry &e : FEntries)
        if (e.instrument)
            list.push_back(e.instrument.get());
    return list;
}

QStringList TProjectInstruments::KeptNames() const
{
    QStringList names;
    for (const TEntry &e : FEntries)
        if (!e.instrument)
            names.append(e.keptName);
    return names;
}

TInstrument *TProjectInstruments::Find(const QString &name) const
{
    for (const TEntry &e : FEntries)
        if (e.instrument && e.instrument->Name.compare(name, Qt::CaseInsensitive) == 0)
            return e.instrument.get();
    return nullptr;
}
