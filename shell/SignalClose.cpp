#include "shell/SignalClose.h"

#include "platform/UserPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

void Tell(const QString &line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

// The prompt of a close by a signal: the installed one while someone can
// answer, else No (OK where there is no No) without a window.
class TSignalPrompt : public TUserPrompt {
public:
    TSignalPrompt(TUserPrompt &inner, const bool &answerNo, const bool &noOne)
        : FInner(inner), FAnswerNo(answerNo), FNoOne(noOne)
    {
    }

    TPromptButton Ask(TPromptKind kind, const QString &text, unsigned buttons) override
    {
        TPromptButton answer;
        if (!FAnswerNo) {
            answer = FInner.Ask(kind, text, buttons);
            if (!FAnswerNo)
                return answer; // the person's answer
            // A second signal came while the question waited, and answered it.
        } else {
            answer = (buttons & pbNo) ? pbNo : (buttons & pbOk) ? pbOk : pbCancel;
        }
        Tell(Why() + QStringLiteral(": answered ") + Name(answer) + QStringLiteral(" to \"") + text +
             QStringLiteral("\""));
        return answer;
    }
    void Show(TPromptKind kind, const QString &text) override
    {
        if (FAnswerNo)
            Tell(Why() + QStringLiteral(": ") + text);
        else
            FInner.Show(kind, text);
    }
    QString AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested) override
    {
        return FAnswerNo ? QString() : FInner.AskSaveFileName(caption, filter, suggested);
    }
    QString AskOpenFileName(const QString &caption, const QString &filter) override
    {
        return FAnswerNo ? QString() : FInner.AskOpenFileName(caption, filter);
    }
    QStringList AskOpenFileNames(const QString &caption, const QString &filter) override
    {
        return FAnswerNo ? QStringList() : FInner.AskOpenFileNames(caption, filter);
    }
    QString AskText(const QString &caption, const QString &prompt, const QString &initial, bool *ok,
                    const TAnswerCheck &check = {}) override
    {
        if (!FAnswerNo)
            return FInner.AskText(caption, prompt, initial, ok, check);
        *ok = false;
        return initial;
    }

private:
    static QString Name(TPromptButton b)
    {
        return b == pbNo ? QStringLiteral("No") : b == pbOk ? QStringLiteral("OK") : QStringLiteral("Cancel");
    }
    QString Why() const
    {
        return FNoOne ? QStringLiteral("Trellin3 ends on a signal and no one can be asked")
                      : QStringLiteral("Trellin3 ends on a second signal");
    }

    TUserPrompt &FInner;
    const bool &FAnswerNo;
    const bool &FNoOne;
};

// The question on the screen gets No (a dialog without one is cancelled).
void AnswerWaitingNo()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->button(QMessageBox::No))
        box->button(QMessageBox::No)->click();
    else if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
}

} // namespace

TSignalClose::TSignalClose(std::function<bool()> canAsk, std::function<bool(bool stop)> work)
    : FCanAsk(std::move(canAsk)), FWork(std::move(work))
{
}

TSignalClose::~TSignalClose() = default;

bool TSignalClose::Close(QWidget &window)
{
    if (FClosing) {
        // The first signal's close waits for an answer under this call.
        if (!FAnswerNo) {
            FAnswerNo = true;
            AnswerWaitingNo();
        }
        FSecond = true;
        return false;
    }
    if (FWait && FWait->isActive())
        return false; // the end is under way: it waits for the run to stop
    FClosing = true;
    const bool noOne = !FCanAsk || !FCanAsk();
    FAnswerNo = noOne;
    bool closed = false;
    {
        const auto done = qScopeGuard([this] { FClosing = FAnswerNo = false; });
        TSignalPrompt prompt(UserPrompt(), FAnswerNo, noOne);
        TPromptScope scope(&prompt);
        // A second signal that cancelled a dialog without a No (a file dialog
        // after Yes) cancelled the close with it: the close is made again with
        // every answer No.
        closed = window.close() || (FAnswerNo && !noOne && window.close());
    }
    const bool forced = noOne || std::exchange(FSecond, false) || FRefusedForWork;
    if (closed || !FWork || !FWork(false))
        return closed;
    // Refused for a run under way: said by the close itself. The next signal
    // (this one, when no one can answer) ends the program all the same.
    if (forced)
        EndAfterWork(window);
    else
        FRefusedForWork = true;
    return false;
}

void TSignalClose::EndAfterWork(QWidget &window)
{
    Tell(QStringLiteral("Trellin3 ends on a signal: the run under way is stopped first, then the project is saved"));
    FWork(true);
    // The run unwinds once this signal's handling returns to its loop; the
    // window closes when it has.
    FWait = std::make_unique<QTimer>();
    FWait->setInterval(50);
    QObject::connect(FWait.get(), &QTimer::timeout, &window, [this, w = QPointer<QWidget>(&window)] {
        if (w && FWork(true))
            return;
        FWait->stop();
        const auto done = qScopeGuard([this] { FClosing = FAnswerNo = false; });
        if (!w)
            return;
        FClosing = FAnswerNo = true;
        TSignalPrompt prompt(UserPrompt(), FAnswerNo, false);
        TPromptScope scope(&prompt);
        w->close();
    });
    FWait->start();
}

bool ScreenCanAsk()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
