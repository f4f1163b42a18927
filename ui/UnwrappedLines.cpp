#include "ui/UnwrappedLines.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextDocument>

#include <utility>

namespace {

bool HoldsLongLine(const QPlainTextEdit &edit)
{
    return edit.lineWrapMode() != QPlainTextEdit::NoWrap;
}

// The caret's blink is the program's one setting (the style hints): an edit
// holding a long line sets it to none while it has the keys and gives the
// setting back when it loses them, or goes.
class TSteadyCaret : public QObject {
public:
    explicit TSteadyCaret(QPlainTextEdit &edit) : QObject(&edit), FEdit(edit) { edit.installEventFilter(this); }
    ~TSteadyCaret() override { Release(); }

    // Called when the edit comes to hold a long line.
    void Hold()
    {
        if (FEdit.hasFocus())
            Steady();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Before the edit's own handling, which starts or stops the blink.
        if (e->type() == QEvent::FocusIn && HoldsLongLine(FEdit))
            Steady();
        else if (e->type() == QEvent::FocusOut)
            Release();
        return false;
    }

private:
    void Steady()
    {
        QStyleHints *hints = QGuiApplication::styleHints();
        if (FSaved < 0 && hints->cursorFlashTime() > 0) {
            FSaved = hints->cursorFlashTime();
            hints->setCursorFlashTime(0);
        }
    }
    void Release()
    {
        if (FSaved >= 0)
            QGuiApplication::styleHints()->setCursorFlashTime(std::exchange(FSaved, -1));
    }

    QPlainTextEdit &FEdit;
    int FSaved = -1;
};

void WrapWhenLong(QPlainTextEdit &edit, TSteadyCaret &caret, int position, int added)
{
    if (edit.lineWrapMode() != QPlainTextEdit::NoWrap)
        return;
    const QTextDocument &doc = *edit.document();
    for (QTextBlock b = doc.findBlock(position); b.isValid() && b.position() <= position + added; b = b.next())
        if (b.length() > LongLineChars) {
            // Anywhere: a search for the word that ends a line, along a
            // line of no blanks, reads to its end for every line shown.
            edit.setWordWrapMode(QTextOption::WrapAnywhere);
            edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
            caret.Hold();
            return;
        }
}

} // namespace

void ShowLinesUnwrapped(QPlainTextEdit &edit)
{
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *caret = new TSteadyCaret(edit);
    // The blocks a change touched, whatever set the text (a file read, a
    // paste, typing): only those can have become long.
    QObject::connect(edit.document(), &QTextDocument::contentsChange, &edit,
                     [&edit, caret](int position, int, int added) { WrapWhenLong(edit, *caret, position, added); });
    WrapWhenLong(edit, *caret, 0, edit.document()->characterCount());
}
