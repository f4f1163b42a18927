/*
 * Forwards reports to the ShellServices() object and shortens long text for display.
 */
#include "ui/MessagePane.h"

#include "ui/ShellServices.h"

#include <algorithm>

void AddMessageLine(const QString &text)
{
    ShellServices().AddLine(TMessageList::Messages, text);
}

void AddErrorLine(const QString &text)
{
    ShellServices().AddLine(TMessageList::Errors, text);
}

void AddOutputLine(const QString &text)
{
    ShellServices().AddLine(TMessageList::Output, text);
}

void ClearMessagePane()
{
    ShellServices().ClearMessages();
}

void ClearOutputPane()
{
    ShellServices().ClearOutput();
}

void SetStatusText(int panel, const QString &text)
{
    ShellServices().SetStatus(panel, text);
}

// The character limit is set first, and a line break before it can only lower it. Three lines of
// one character each are 5 characters; with mostLines 2 the second break, at 3, becomes the cut,
// and 2 characters are reported as left out, the break included.
QString CutShownText(const QString &text, qsizetype most, qsizetype mostLines)
{
    qsizetype keep = std::min(text.size(), most);
    if (mostLines >= 0) {
        qsizetype at = -1;
        for (qsizetype n = 0; n < mostLines; ++n) {
            at = text.indexOf(QLatin1Char('\n'), at + 1);
            if (at < 0 || at >= keep)
                break;
            if (n == mostLines - 1)
                keep = at;
        }
    }
    if (keep == text.size())
        return text;
    return text.left(keep) + QStringLiteral(" ... [cut: %1 more characters not shown]").arg(text.size() - keep);
}
