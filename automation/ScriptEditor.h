#pragma once
// The text editor of script and code pages: F9 runs, Insert switches
// between inserting and overwriting, ten bookmarks follow their text, and
// a right click shows the editor's menu (Cut, Copy, Paste, Delete, Toggle
// Bookmark and Goto Bookmark 0 to 9, Undo). A page may switch on the
// editing options of a program editor: auto-indent, tabs to spaces, smart
// tabs, trailing blanks trimmed, and page keys that keep one line in sight.

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <array>
#include <optional>

class QMenu;

struct TEditorOptions {
    // Enter starts the new line under the first character of the line above.
    bool AutoIndent = false;
    // Tab writes blanks, never a tab character.
    bool TabsToSpaces = false;
    // Tab goes on to under the start of the next word of the line above,
    // where there is one.
    bool SmartTabs = false;
    // Blanks at a line's end go when the line is left by Enter, and are
    // never part of the text the page saves.
    bool TrimTrailingSpaces = false;
    // Page Up and Page Down keep the line at the page's edge in sight.
    bool ScrollByOneLess = false;
    int TabWidth = 4;
};

class TScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TScriptEditor(QWidget *parent = nullptr);

    // Viewport geometry the gutter paints by.
    QTextBlock FirstVisibleBlock() const { return firstVisibleBlock(); }
    double BlockTop(const QTextBlock &block) const { return blockBoundingGeometry(block).translated(contentOffset()).top(); }
    void SetGutterWidth(int width) { setViewportMargins(width, 0, 0, 0); }

    const TEditorOptions &Options() const { return FOptions; }
    void SetOptions(const TEditorOptions &options) { FOptions = options; }
    // The text's lines, without their trailing blanks when those are trimmed.
    QStringList Lines() const;

    // The bookmarks 0 to 9 at the caret; a bookmark follows its text.
    void ToggleBookmark(int n);
    void GotoBookmark(int n);
    // The bookmark's 0-based line, or -1 when it is not set.
    int BookmarkLine(int n) const;
    void ClearBookmarks();

    // The right click's menu, its entries offered as they would act.
    QMenu *PopupMenu() const { return FPopup; }
    void UpdatePopup();

signals:
    void RunRequested();
    void StatusChanged();
    void BookmarksChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // The status bar shows this editor's caret again when it takes the focus.
    void focusInEvent(QFocusEvent *event) override;

private:
    void BuildPopup();
    void NewLine();
    void Tab();
    void PageStep(bool down, bool select);

    TEditorOptions FOptions;
    QMenu *FPopup;
    std::array<std::optional<QTextCursor>, 10> FBookmarks;
    std::array<QAction *, 10> FToggleItems{};
    std::array<QAction *, 10> FGotoItems{};
};
