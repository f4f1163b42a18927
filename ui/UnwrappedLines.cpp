#include "ui/UnwrappedLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

namespace {

void WrapWhenLong(QPlainTextEdit &edit, int position, int added)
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
            return;
        }
}

} // namespace

void ShowLinesUnwrapped(QPlainTextEdit &edit)
{
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    // The blocks a change touched, whatever set the text (a file read, a
    // paste, typing): only those can have become long.
    QObject::connect(edit.document(), &QTextDocument::contentsChange, &edit,
                     [&edit](int position, int, int added) { WrapWhenLong(edit, position, added); });
    WrapWhenLong(edit, 0, edit.document()->characterCount());
}
