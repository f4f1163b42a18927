#pragma once
// Long reads say how far they are and learn whether the user wants them to
// stop, through this one interface: the reader never opens a window. The
// shell installs one that shows a progress dialog; tests install a scripted
// one. Until then nothing is shown and nothing is cancelled.

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TReadProgress {
public:
    virtual ~TReadProgress() = default;
    // A read of what (a file's name) begins; reads may nest. Other long
    // work of files (a save) names itself whole, ending in "...".
    virtual void Begin(const QString &what) = 0;
    // The read begun last has ended, however it ended.
    virtual void End() = 0;
    // done of total (the reader's own unit) are read; false when the user
    // asked the read to stop. Called on the thread that shows windows, as
    // often as the reader likes: an implementation decides how often it
    // looks.
    virtual bool Report(qint64 done, qint64 total) = 0;
};

template <>
TReadProgress &TSeam<TReadProgress>::Default();
// The progress installed; a silent one that never cancels until another is.
inline TReadProgress &ReadProgress() { return TSeam<TReadProgress>::Get(); }
// Installs a progress (not owned); nullptr restores the silent default.
inline void SetReadProgress(TReadProgress *progress) { TSeam<TReadProgress>::Set(progress); }
// Installs a progress for the lifetime of a scope and restores the previous one.
using TReadProgressScope = TSeamScope<TReadProgress>;

// A read of what for the lifetime of a scope: Begin, then End in every outcome.
class TReadTask {
public:
    explicit TReadTask(const QString &what)
    {
        ReadProgress().Begin(what);
        ++FRunning;
    }
    ~TReadTask()
    {
        --FRunning;
        ReadProgress().End();
    }
    TReadTask(const TReadTask &) = delete;
    TReadTask &operator=(const TReadTask &) = delete;
    // Whether a read is under way: its progress turns the event loop, and
    // what comes meanwhile (a file handed over) must wait for it to end.
    static bool Running() { return FRunning > 0; }

private:
    inline static int FRunning = 0;
};

// For tests: records what it is told and cancels from the report numbered
// CancelAt (from 1) on; 0 never cancels.
class TScriptedReadProgress : public TReadProgress {
public:
    int CancelAt = 0;
    int Reports = 0;
    int Open = 0; // reads begun and not ended
    QStringList Begun;
    qint64 LastDone = -1;
    qint64 LastTotal = -1;

    void Begin(const QString &what) override
    {
        Begun << what;
        ++Open;
    }
    void End() override { --Open; }
    bool Report(qint64 done, qint64 total) override
    {
        ++Reports;
        LastDone = done;
        LastTotal = total;
        return CancelAt <= 0 || Reports < CancelAt;
    }
};
