#pragma once
// Long work off the window's thread. The work runs on a worker while a
// progress dialog shows how far it has come and offers Cancel; the window
// goes on painting and answering meanwhile.

#include <QString>

#include <functional>

class QWidget;

// Told the share of the work done (0 to 1). After Cancel it raises, so the
// work stops at its next report; the work must touch no widget.
using TWorkProgress = std::function<void(double done)>;

// Runs work on a worker thread with a progress dialog (label, Cancel) over
// parent, shown at once. True when the work ran to its end, false when the
// user cancelled it; an error of the work is raised here, on the window's
// thread.
bool RunWithProgress(QWidget *parent, const QString &label, const std::function<void(const TWorkProgress &)> &work);
