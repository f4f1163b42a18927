#pragma once
// The read progress the running program installs: once a read has run for
// a moment, a window-modal progress dialog with Cancel over the main
// window. While a read runs the window is repainted (before the dialog
// shows too, without taking the user's input), so a long read never leaves
// it black.

#include "platform/ReadProgress.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QProgressDialog;
class QWidget;

class TDialogReadProgress : public TReadProgress {
public:
    // delayMs: how long a read runs before the dialog shows.
    explicit TDialogReadProgress(QWidget *parent, int delayMs = 400);
    ~TDialogReadProgress() override;
    void Begin(const QString &what) override;
    void End() override;
    bool Report(qint64 done, qint64 total) override;
    // The dialog while it shows, else null.
    QProgressDialog *Dialog() const;

private:
    QPointer<QWidget> FParent;
    int FDelay;
    int FDepth = 0;
    QString FWhat;
    QElapsedTimer FClock;
    qint64 FLastLook = 0;
    bool FCancelled = false;
    std::unique_ptr<QProgressDialog> FDialog;
};
