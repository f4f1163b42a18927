/*
 * Answers prompts without a person. The console prompt, which the seam falls back on, writes texts
 * to standard error and cancels file questions; the scripted one records each text and takes its
 * answers from the front of queues. Both leave a button question with no queued answer to the same
 * cautious rule.
 */
#include "platform/UserPrompt.h"

#include <cstdio>

namespace {

TPromptButton DefaultAnswer(unsigned buttons)
{
    if (buttons & pbCancel)
        return pbCancel;
    if (buttons & pbNo)
        return pbNo;
    // Tries the bits from the lowest up: for pbYes | pbRetry (4 | 64) it passes 1 and 2 and
    // returns pbYes.
    for (unsigned b = 1; b <= pbRetry; b <<= 1)
        if (buttons & b)
            return TPromptButton(b);
    return pbOk;
}

// Used before the shell installs its dialogs (and by command-line runs):
// writes to standard error and takes the cautious answer.
class TConsolePrompt : public TUserPrompt {
public:
    TPromptButton Ask(TPromptKind, const QString &text, unsigned buttons) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return DefaultAnswer(buttons);
    }
    void Show(TPromptKind, const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    QString AskSaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString AskOpenFileName(const QString &, const QString &) override { return {}; }
};

} // namespace

template <>
TUserPrompt &TSeam<TUserPrompt>::Default()
{
    static TConsolePrompt consolePrompt;
    return consolePrompt;
}

TPromptButton TScriptedPrompt::Ask(TPromptKind, const QString &text, unsigned buttons)
{
    asked << text;
    if (answers.empty())
        return DefaultAnswer(buttons);
    TPromptButton b = answers.front();
    answers.pop_front();
    return b;
}

void TScriptedPrompt::Show(TPromptKind, const QString &text)
{
    shown << text;
}

QString TScriptedPrompt::AskSaveFileName(const QString &caption, const QString &, const QString &offered)
{
    asked << caption;
    // Recorded before the queue is looked at, so a cancelled dialog leaves its offered name too.
    suggested << offered;
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString TScriptedPrompt::AskOpenFileName(const QString &caption, const QString &)
{
    asked << caption;
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString TScriptedPrompt::AskText(const QString &, const QString &prompt, const QString &initial, bool *ok,
                                 const TAnswerCheck &check)
{
    asked << prompt;
    // With "a" and "b" queued and a check that refuses only "a", the refusal goes to shown and "b"
    // is returned; asked gains one entry.
    while (!texts.empty()) {
        QString t = texts.front();
        texts.pop_front();
        const QString refused = check ? check(t) : QString();
        if (refused.isEmpty()) {
            *ok = true;
            return t;
        }
        shown << refused;
    }
    *ok = false;
    // Reached when the queue is empty or every text was refused; initial is returned unchecked.
    return initial;
}
