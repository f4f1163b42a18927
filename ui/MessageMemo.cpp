/*
 * Keeps a bounded, read-only log that follows its newest line.
 */
#include "ui/MessageMemo.h"

#include "ui/MessagePane.h"

#include <QScrollBar>

TMessageMemo::TMessageMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMaximumBlockCount(MaxListLines);
}

void TMessageMemo::AddLine(const QString &text)
{
    // Cut before appending, so the document never has to lay out the hidden part.
    appendPlainText(CutShownText(text, MaxShownLine));
    // The newest line in sight, as lines arrive during a run.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

QStringList TMessageMemo::Lines() const
{
    // Splitting an empty text would give one empty string, not an empty list.
    if (document()->isEmpty())
        return {};
    return toPlainText().split(QLatin1Char('\n'));
}
