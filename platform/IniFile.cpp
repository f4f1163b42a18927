#include "platform/IniFile.h"

#include "numeric/Errors.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

namespace {

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : FFileName(fileName)
{
    Load();
}

void TIniFile::Load()
{
    if (!QFile::exists(FFileName))
        return;
    TSection *current = nullptr;
    const QStringList lines =
        QString::fromUtf8(ReadWholeFile(FFileName, MaxSettingsFileSize, QStringLiteral("a settings file")))
            .split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &FindOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        auto it = std::find_if(current->entries.begin(), current->entries.end(),
                               [&](const TEntry &e) { return SameName(e.key, key); });
        if (it == current->entries.end())
            current->entries.push_back({key, value});
        else
            it->value = value;
    }
}

void TIniFile::Save() const
{
    QString text;
    for (const TSection &s : FSections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const TEntry &e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    // Written at every end that changed a setting: a second sync of the folder
    // would make each end wait for the disk twice, to keep a window layout.
    WriteWholeFile(FFileName, text.toUtf8(), TFileAccess::Private, {}, TFileDurability::Whole);
}

void TIniFile::Changed()
{
    if (FHeld > 0) {
        FPending = true;
        return;
    }
    FUnsaved = true;
    Save();
    FUnsaved = false;
}

void TIniFile::Update(const std::function<void()> &writes)
{
    const auto finish = [this] {
        if (--FHeld == 0 && std::exchange(FPending, false))
            Changed();
    };
    ++FHeld;
    try {
        writes();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

const TIniFile::TSection *TIniFile::Find(const QString &section) const
{
    for (const TSection &s : FSections)
        if (SameName(s.name, section))
            return &s;
    return nullptr;
}

TIniFile::TSection &TIniFile::FindOrAdd(const QString &section)
{
    for (TSection &s : FSections)
        if (SameName(s.name, section))
            return s;
    FSections.push_back({section, {}});
    return FSections.back();
}

const TIniFile::TEntry *TIniFile::FindEntry(const QString &section, const QString &key) const
{
    const TSection *s = Find(section);
    if (!s)
        return nullptr;
    for (const TEntry &e : s->entries)
        if (SameName(e.key, key))
            return &e;
    return nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const TEntry *e = FindEntry(section, key);
    return e ? e->value : def;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    const int v = e->value.toInt(&ok);
    return ok ? v : def;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    const int v = e->value.toInt(&ok);
    return ok ? v != 0 : def;
}

double TIniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const TEntry *e = FindEntry(section, key);
    if (!e)
        return def;
    const std::string s = e->value.toStdString();
    double v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() ? v : def;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection &s = FindOrAdd(section);
    const QString clean = QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
    auto it = std::find_if(s.entries.begin(), s.entries.end(), [&](const TEntry &e) { return SameName(e.key, key); });
    if (it == s.entries.end())
        s.entries.push_back({key, clean});
    else if (it->value == clean && !FUnsaved)
        return; // the file holds it already
    else
        it->value = clean;
    Changed();
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    WriteString(section, key, QString::fromLatin1(buf, ec == std::errc() ? ptr - buf : 0));
}

bool TIniFile::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    return FindEntry(section, key) != nullptr;
}

QStringList TIniFile::ReadSections() const
{
    QStringList r;
    for (const TSection &s : FSections)
        r << s.name;
    return r;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList r;
    if (const TSection *s = Find(section))
        for (const TEntry &e : s->entries)
            r << e.key;
    return r;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList r;
    if (const TSection *s = Find(section))
        for (const TEntry &e : s->entries)
            r << e.key + QLatin1Char('=') + e.value;
    return r;
}

void TIniFile::EraseSection(const QString &section)
{
    auto it = std::find_if(FSections.begin(), FSections.end(), [&](const TSection &s) { return SameName(s.name, section); });
    if (it == FSections.end())
        return;
    FSections.erase(it);
    Changed();
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    for (TSection &s : FSections) {
        if (!SameName(s.name, section))
            continue;
        auto it = std::find_if(s.entries.begin(), s.entries.end(), [&](const TEntry &e) { return SameName(e.key, key); });
        if (it != s.entries.end()) {
            s.entries.erase(it);
            Changed();
        }
        return;
    }
}
