#pragma once
// The project's instruments and their blocks in the project file. A block is
// read by the instrument its class word makes (a driver registered for the
// word, else the generic instrument). A block that cannot be read is not
// lost: its error goes to the caller's report and its lines are kept as they
// were read, to be written back unchanged when the project is saved.

#include "instruments/Instrument.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFileParser;

class TProjectInstruments {
public:
    using TMaker = std::function<std::unique_ptr<TInstrument>()>;

    // Drivers register their class word ("VNA", "SPECANA", ...), compared
    // without regard to case.
    static void RegisterClass(const QString &classWord, TMaker maker);
    // The instrument of a class word; a word without a driver gives the
    // generic instrument.
    static std::unique_ptr<TInstrument> MakeInstrument(const QString &classWord);
    // True when a driver is registered for the class word.
    static bool HasClass(const QString &classWord);

    TProjectInstruments() = default;
    TProjectInstruments(const TProjectInstruments &) = delete;
    TProjectInstruments &operator=(const TProjectInstruments &) = delete;

    // Reads one block; the reader stands on its "Instrument=" line. Returns
    // the instrument added, or nullptr when the block was kept unread (its
    // error then goes to report, naming the line).
    TInstrument *ReadBlock(TFileParser &f, const std::function<void(const QString &)> &report);
    // Adds an instrument made by the user (add command, scan).
    TInstrument *Add(std::unique_ptr<TInstrument> instrument);
    // Every block in project order: instruments through their AddText, kept
    // blocks line for line.
    void AddText(QStringList &f) const;
    void Clear();
    // Frees the instrument and drops it from the project.
    void Remove(TInstrument *instrument);
    // Drops a block kept unread.
    void RemoveKept(const QString &name);

    // The instruments, in project order (kept blocks left out).
    std::vector<TInstrument *> Instruments() const;
    // The names of the blocks kept unread.
    QStringList KeptNames() const;
    // The instrument of that name, compared without regard to case; nullptr when none.
    TInstrument *Find(const QString &name) const;

    // Called for every instrument added (the shell attaches the GPIB
    // controller and shows it in the project tree).
    std::function<void(TInstrument *)> OnAdded;

private:
    struct TEntry {
        std::unique_ptr<TInstrument> instrument;
        QString keptName;
        QStringList keptLines;
    };
    std::vector<TEntry> FEntries;
};
