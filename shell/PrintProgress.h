#pragma once
// The progress of a print run of several pages or frames: a window-modal
// dialog "Printing page k of n" with Cancel over the window, shown from the
// first page on. A single page prints without it.

#include <QString>

#include <memory>

class QProgressDialog;
class QPrinter;
class QWidget;

class TPrintProgress {
public:
    TPrintProgress(QWidget *parent, int total, const QString &what = QStringLiteral("page"));
    ~TPrintProgress();
    TPrintProgress(const TPrintProgress &) = delete;
    TPrintProgress &operator=(const TPrintProgress &) = delete;

    // Before item k (from 0): shows it and lets the window answer; false
    // once the user has cancelled.
    bool Next(int k);
    bool Cancelled() const { return FCancelled; }
    // Ends a cancelled run: cancelled before the first item, nothing was
    // started; later the printer drops the job where it can, and one that
    // cannot (a PDF file) keeps what was printed before the cancel. The
    // message pane says which.
    void EndCancelled(QPrinter &printer) const;

private:
    int FTotal;
    QString FWhat;
    int FAt = 0; // the item last begun
    bool FCancelled = false;
    std::unique_ptr<QProgressDialog> FDialog;
};
