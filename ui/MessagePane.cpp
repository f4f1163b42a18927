#include "ui/MessagePane.h"

#include "ui/ShellServices.h"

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
