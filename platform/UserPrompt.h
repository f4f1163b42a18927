#pragma once
// Questions and message boxes go through this one interface, so that the
// model code that asks ("Save Changes to ... ?", Cancel/Ignore on a bad line)
// never opens a window itself. The shell installs an implementation with
// dialogs; tests and automation install a scripted one that answers without a
// person.

#include "platform/Seam.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

enum TPromptButton : unsigned {
    pbOk = 1,
    pbCancel = 2,
    pbYes = 4,
    pbNo = 8,
    pbIgnore = 16,
    pbAbort = 32,
    pbRetry = 64,
};

enum class TPromptKind { Information, Warning, Error, Confirmation };

// Looks at a typed answer: empty takes it, else the message that refuses it.
using TAnswerCheck = std::function<QString(const QString &answer)>;

class TUserPrompt {
public:
    virtual ~TUserPrompt() = default;
    // Asks a question offering the given buttons (an or-ed set); returns the one chosen.
    virtual TPromptButton Ask(TPromptKind kind, const QString &text, unsigned buttons) = 0;
    // Shows a message that needs only acknowledging.
    virtual void Show(TPromptKind kind, const QString &text) = 0;
    // Asks for a file name to save to / open; an empty result means cancelled.
    virtual QString AskSaveFileName(const QString &caption, const QString &filter,
                                    const QString &suggested) = 0;
    virtual QString AskOpenFileName(const QString &caption, const QString &filter) = 0;
    // Several files to open, in the order the dialog lists them; empty when
    // cancelled. A prompt without a choice of several asks for one.
    virtual QStringList AskOpenFileNames(const QString &caption, const QString &filter)
    {
        const QString name = AskOpenFileName(caption, filter);
        return name.isEmpty() ? QStringList() : QStringList{name};
    }
    // A line of text (a script's InputBox); ok false when cancelled. A
    // prompt that cannot ask answers cancelled. With a check, an answer it
    // refuses is said and asked again, the refused text selected to be
    // typed over; what comes back is an answer the check took.
    virtual QString AskText(const QString &caption, const QString &prompt, const QString &initial, bool *ok,
                            const TAnswerCheck &check = {})
    {
        Q_UNUSED(caption);
        Q_UNUSED(prompt);
        Q_UNUSED(check);
        *ok = false;
        return initial;
    }
};

// The prompt currently installed; a non-interactive one until the shell installs its own.
template <>
TUserPrompt &TSeam<TUserPrompt>::Default();
inline TUserPrompt &UserPrompt() { return TSeam<TUserPrompt>::Get(); }
// Installs a prompt (not owned); nullptr restores the non-interactive default.
inline void SetUserPrompt(TUserPrompt *prompt) { TSeam<TUserPrompt>::Set(prompt); }
// Installs a prompt for the lifetime of a scope and restores the previous one.
using TPromptScope = TSeamScope<TUserPrompt>;

// Answers from a queue and records everything it was asked or shown. With an
// empty queue it answers Cancel where offered, else No, else the first button;
// file names likewise come from a queue (empty: cancelled).
class TScriptedPrompt : public TUserPrompt {
public:
    std::deque<TPromptButton> answers;
    std::deque<QString> fileNames;
    // Answers of AskText in turn (a refused one is shown, as the
    // refusal's message, and the next taken); empty: cancelled.
    std::deque<QString> texts;
    QStringList asked; // texts of questions, in order
    QStringList suggested; // names the save dialogs offered, in order
    QStringList shown; // texts of messages, in order

    TPromptButton Ask(TPromptKind kind, const QString &text, unsigned buttons) override;
    void Show(TPromptKind kind, const QString &text) override;
    QString AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QString AskOpenFileName(const QString &caption, const QString &filter) override;
    QString AskText(const QString &caption, const QString &prompt, const QString &initial, bool *ok,
                    const TAnswerCheck &check = {}) override;
};
