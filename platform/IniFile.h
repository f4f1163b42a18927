#pragma once
// The settings file: an INI file of sections, keys and values. Keys and
// section names are found in any letter case, and sections and keys keep the
// order in which the file holds them (the recent-file list relies on it).
// Every write that changes something goes to the file at once, except inside
// Update, which saves once at its end; the file is readable by its owner only.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TIniFile {
public:
    // Reads the file when it exists; a missing file is created on the first write.
    explicit TIniFile(const QString &fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // A value that is no whole number gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // "0" is false, any other whole number true; anything else gives the default.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    // Numbers in the file use the point as decimal separator whatever the locale.
    double ReadFloat(const QString &section, const QString &key, double def) const;

    // Writes raise ETrellinError when the file cannot be written.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value); // "1" / "0"
    void WriteFloat(const QString &section, const QString &key, double value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    // The keys of a section in file order.
    QStringList ReadSection(const QString &section) const;
    // The "key=value" lines of a section in file order.
    QStringList ReadSectionValues(const QString &section) const;
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

    // Runs writes with the file left alone, then saves it once when they
    // changed anything (the settings written together at exit): also when
    // writes raises, so what they changed before is not lost.
    void Update(const std::function<void()> &writes);

private:
    struct TEntry {
        QString key;
        QString value;
    };
    struct TSection {
        QString name;
        std::vector<TEntry> entries;
    };

    const TSection *Find(const QString &section) const;
    TSection &FindOrAdd(const QString &section);
    const TEntry *FindEntry(const QString &section, const QString &key) const;
    void Load();
    void Save() const;
    // Saves now, or at the end of the Update under way.
    void Changed();

    QString FFileName;
    std::vector<TSection> FSections;
    int FHeld = 0;        // Update calls under way
    bool FPending = false; // a change made under Update is not saved yet
    bool FUnsaved = false; // the last save failed: the file may not hold what is here
};
