#pragma once
// One list of the messages a user reads: the main window's Messages, Errors
// and Output lists and a code page's own list. Read only, one line a row,
// never wrapped; it keeps at most MaxListLines lines (past that the oldest
// gives way) and cuts each line to MaxShownLine characters, saying so. A
// line costs what its shown part costs, however long the text a script
// printed: an 8-million-character line neither stalls the window as it
// arrives nor when it is clicked later.

#include <QPlainTextEdit>

class TMessageMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMessageMemo(QWidget *parent = nullptr);
    // The text as one or more lines (a text with line breaks adds a line
    // for each), cut to what a list shows; the newest line comes in sight.
    void AddLine(const QString &text);
    // The lines shown, oldest first; none for an empty list.
    QStringList Lines() const;
};
