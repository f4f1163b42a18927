#include "automation/ScriptEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace {

bool Blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The blanks a line starts with.
QString Indent(const QString &line)
{
    qsizetype k = 0;
    while (k < line.size() && Blank(line[k]))
        ++k;
    return line.left(k);
}

QString WithoutTrailingBlanks(QString line)
{
    qsizetype end = line.size();
    while (end > 0 && Blank(line[end - 1]))
        --end;
    line.truncate(end);
    return line;
}

// The first key the platform binds to a standard command, as the menu shows
// it ("Ctrl-V", "Del").
QString KeyText(QKeySequence::StandardKey command)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    return keys.isEmpty() ? QString() : keys.front().toString(QKeySequence::NativeText).replace(u'+', u'-');
}

} // namespace

TScriptEditor::TScriptEditor(QWidget *parent) : QPlainTextEdit(parent), FPopup(new QMenu(this))
{
    BuildPopup();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        UpdatePopup();
        FPopup->popup(mapToGlobal(at));
    });
}

void TScriptEditor::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F9 && mods == Qt::NoModifier) {
        emit RunRequested();
        return;
    }
    if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        emit StatusChanged();
        return;
    }
    if (!isReadOnly()) {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && mods == Qt::NoModifier && (FOptions.AutoIndent || FOptions.TrimTrailingSpaces)) {
            NewLine();
            return;
        }
        if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier && FOptions.TabsToSpaces &&
            !textCursor().hasSelection()) {
            Tab();
            return;
        }
    }
    const bool page = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
    if (page && FOptions.ScrollByOneLess && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        PageStep(event->key() == Qt::Key_PageDown, mods == Qt::ShiftModifier);
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TScriptEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    emit StatusChanged();
}

// Enter: the line left loses its trailing blanks, the new one starts with
// the blanks the line left starts with (as far as the caret).
void TScriptEditor::NewLine()
{
    QTextCursor c = textCursor();
    c.beginEditBlock();
    c.removeSelectedText();
    const QString before = c.block().text().left(c.positionInBlock());
    const QString indent = FOptions.AutoIndent ? Indent(before) : QString();
    if (FOptions.TrimTrailingSpaces) {
        const qsizetype kept = WithoutTrailingBlanks(before).size();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(before.size() - kept));
        c.removeSelectedText();
    }
    c.insertBlock();
    c.insertText(indent);
    c.endEditBlock();
    setTextCursor(c);
    ensureCursorVisible();
}

// Tab: blanks to under the start of the next word of the nearest line above
// that has text there (smart tabs), else to the next tab stop.
void TScriptEditor::Tab()
{
    QTextCursor c = textCursor();
    const int col = c.positionInBlock();
    int target = -1;
    if (FOptions.SmartTabs)
        for (QTextBlock above = c.block().previous(); above.isValid() && target < 0; above = above.previous()) {
            const QString text = above.text();
            if (WithoutTrailingBlanks(text).isEmpty())
                continue;
            qsizetype k = col;
            while (k < text.size() && !Blank(text[k]))
                ++k;
            while (k < text.size() && Blank(text[k]))
                ++k;
            if (k < text.size())
                target = int(k);
            break;
        }
    const int width = std::max(1, FOptions.TabWidth);
    if (target <= col)
        target = (col / width + 1) * width;
    c.insertText(QString(target - col, u' '));
    setTextCursor(c);
}

// A page less one line, the caret and the view together.
void TScriptEditor::PageStep(bool down, bool select)
{
    const int lines = std::max(1, viewport()->height() / std::max(1, fontMetrics().height()) - 1);
    QTextCursor c = textCursor();
    c.movePosition(down ? QTextCursor::Down : QTextCursor::Up,
                   select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor, lines);
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + (down ? lines : -lines));
    setTextCursor(c);
}

QStringList TScriptEditor::Lines() const
{
    QStringList lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines << (FOptions.TrimTrailingSpaces ? WithoutTrailingBlanks(b.text()) : b.text());
    return lines;
}

void TScriptEditor::ToggleBookmark(int n)
{
    if (n < 0 || n > 9)
        return;
    if (FBookmarks[n])
        FBookmarks[n].reset();
    else
        FBookmarks[n] = textCursor();
    emit BookmarksChanged();
}

void TScriptEditor::GotoBookmark(int n)
{
    if (n < 0 || n > 9 || !FBookmarks[n])
        return;
    QTextCursor c = textCursor();
    c.setPosition(FBookmarks[n]->position());
    setTextCursor(c);
    ensureCursorVisible();
}

int TScriptEditor::BookmarkLine(int n) const
{
    return n >= 0 && n <= 9 && FBookmarks[n] ? FBookmarks[n]->blockNumber() : -1;
}

void TScriptEditor::ClearBookmarks()
{
    FBookmarks = {};
    emit BookmarksChanged();
}

void TScriptEditor::BuildPopup()
{
    const auto item = [this](const QString &caption, std::function<void()> command) {
        QAction *a = FPopup->addAction(caption);
        a->setObjectName(caption.simplified());
        connect(a, &QAction::triggered, this, std::move(command));
        return a;
    };
    // Each caption names the key that does the same in the editor: the
    // platform's binding the editor itself answers, never a key written
    // down by hand (Ctrl-P prints).
    item(QStringLiteral("Cut        ") + KeyText(QKeySequence::Cut), [this] { cut(); });
    item(QStringLiteral("Copy     ") + KeyText(QKeySequence::Copy), [this] { copy(); });
    item(QStringLiteral("Paste     ") + KeyText(QKeySequence::Paste), [this] { paste(); });
    item(QStringLiteral("Delete     ") + KeyText(QKeySequence::Delete), [this] { textCursor().removeSelectedText(); });
    FPopup->addSeparator();
    QMenu *toggle = FPopup->addMenu(QStringLiteral("Toggle Bookmark"));
    QMenu *go = FPopup->addMenu(QStringLiteral("Goto Bookmark"));
    for (int n = 0; n < 10; ++n) {
        const QString caption = QStringLiteral("BookMark %1").arg(n);
        FToggleItems[n] = toggle->addAction(caption, this, [this, n] { ToggleBookmark(n); });
        FToggleItems[n]->setCheckable(true);
        FGotoItems[n] = go->addAction(caption, this, [this, n] { GotoBookmark(n); });
        FGotoItems[n]->setCheckable(true);
    }
    FPopup->addSeparator();
    item(QStringLiteral("Undo"), [this] { undo(); });
}

// Each entry is offered only while it would do something.
void TScriptEditor::UpdatePopup()
{
    const bool selected = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    const QList<QAction *> items = FPopup->actions();
    items[0]->setEnabled(selected && editable);
    items[1]->setEnabled(selected);
    items[2]->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
    items[3]->setEnabled(selected && editable);
    items.last()->setEnabled(editable && document()->isUndoAvailable());
    for (int n = 0; n < 10; ++n) {
        FToggleItems[n]->setChecked(FBookmarks[n].has_value());
        FGotoItems[n]->setChecked(FBookmarks[n].has_value());
        FGotoItems[n]->setEnabled(FBookmarks[n].has_value());
    }
}
