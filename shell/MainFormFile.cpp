// Opening files: the dispatch by extension and the hand-off of a second start.
#include "shell/MainForm.h"

#include "automation/CallsInside.h"
#include "data/FileKinds.h"
#include "instruments/InstrumentServices.h"
#include "platform/ReadProgress.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "ui/MessagePane.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

bool TMainForm::IsOpenableFile(const QString &fileName)
{
    // The kinds File > Open reads, from the one table of file kinds.
    return QFileInfo(fileName).isFile() && FileKindOf(fileName).Opened;
}

namespace {

// Why a file handed over is not opened, naming it.
QString WhyNotOpenable(const QString &fileName)
{
    try {
        CheckRegularFile(fileName);
    } catch (const ETrellinError &e) {
        return QString::fromUtf8(e.what());
    }
    const QString head = "\"" + fileName + "\" is not opened: ";
    if (!QFileInfo::exists(fileName))
        return head + QStringLiteral("there is no such file.");
    const QString ext = ExtractFileExtAny(fileName);
    if (ext.compare(QLatin1String(".lib"), Qt::CaseInsensitive) == 0)
        return head + QStringLiteral("a cell library is read by a layout page's Cell Library command.");
    return head + "Trellin3 opens no file of the kind \"" + ext + "\".";
}

} // namespace

void TMainForm::OpenFile(const QString &fileName)
{
    OpenFileReporting(fileName);
}

void TMainForm::Closeall1Click()
{
    if (AutomationCallsInside() > 0) {
        UserPrompt().Show(TPromptKind::Warning, CallsInsideMessage());
        return;
    }
    if (Testing) {
        UserPrompt().Show(TPromptKind::Warning,
                          QStringLiteral("The timed test is still running. Stop it before closing all pages."));
        return;
    }
    if (const QString why = CaptureWaitRefusal(QStringLiteral("close the project")); !why.isEmpty()) {
        UserPrompt().Show(TPromptKind::Warning, why);
        return;
    }
    if (UserPrompt().Ask(TPromptKind::Confirmation,
                         QStringLiteral("Close all pages and clear the project?\n"
                                        "What is not saved in a project file is lost."),
                         pbYes | pbNo) != pbYes)
        return;
    // Geometry and code pages stand for files of their own, which the
    // project does not keep: they close with it, each asking first about
    // work not saved to its file; a Cancel there keeps everything.
    std::vector<QPointer<TPageFrame>> own;
    for (TPageFrame *frame : PageFrames())
        if (frame->Kind() == ptgeom || frame->Kind() == ptcode)
            own.emplace_back(frame);
    for (const QPointer<TPageFrame> &frame : own)
        if (frame && frame->CheckChanged())
            return;
    FProjectFile->ClearProject();
    for (const QPointer<TPageFrame> &frame : own)
        if (frame)
            FreePage(frame);
    PagesChange();
}

void TMainForm::QueueHandOff(const QString &argument)
{
    // Before the start is done the default project and the command line's
    // file are still to come: what a later start hands over waits for them.
    if (!StartDone) {
        FPendingHandOffs << argument;
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, argument] {
            // Never inside a read whose progress turned the event loop: the
            // file opens once that read has ended.
            if (TReadTask::Running()) {
                QTimer::singleShot(50, this, [this, argument] { QueueHandOff(argument); });
                return;
            }
            HandOff(argument);
        },
        Qt::QueuedConnection);
}

void TMainForm::HandOff(const QString &argument)
{
    // A later start for setting up ("/I") hands its switch over like a file
    // name: there is nothing to open or to bring to the front for it.
    if (argument == QLatin1String("/I"))
        return;
    RaiseWindow();
    if (argument.isEmpty())
        return;
    if (!IsOpenableFile(argument)) {
        // Given on a command line or dropped, it is said where it is seen.
        const QString why = WhyNotOpenable(argument);
        ::AddErrorLine(why);
        UserPrompt().Show(TPromptKind::Error, why);
        return;
    }
    FProject->MarkChanged(); // a file handed over with no input of the user here
    OpenFile(argument);
}
