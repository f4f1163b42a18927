// The script page offscreen over a recording shell: its record in the
// project, its runs (JavaScript through the real engine, VBScript through a
// fake the test registers), errors placed on their line, Stop, and the
// ".ref" object list.
#include <gtest/gtest.h>

#include "automation/CodeFrame.h"
#include "automation/ScriptEngines.h"
#include "automation/ScriptFrame.h"
#include "data/FileParser.h"
#include "platform/UserPrompt.h"
#include "ui/ShellServices.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Stands in for the VBScript engine: keeps the code, answers "call Main".
class TFakeVbs : public TScriptEngine {
public:
    // The page gets its engine from a factory and owns it, so the test has no instance to ask; a
    // static list can be read from outside. It outlives the engine, which is why the test clears
    // it before the run.
    static inline QStringList Calls;
    void Reset() override { Calls << "reset"; }
    void AddObject(const QString &name, TAutoRef, bool global) override
    {
        Calls << "object " + name + (global ? " global" : "");
    }
    bool AddCode(const QString &code) override
    {
        // Logs the number of CRLF pairs in place of the text. A new page has four lines and the
        // log says "code 4", so the page ends its last line with CRLF too.
        Calls << "code " + QString::number(code.count(QStringLiteral("\r\n")));
        return true;
    }
    bool ExecuteStatement(const QString &statement) override
    {
        Calls << statement;
        // Any other statement reports failure, so a page that started its script with different
        // words would see Runscript fail.
        return statement == u"call Main";
    }
};

// What a page needs around it during a test. Each scope is declared after the object whose address
// it takes, so that object is built first and, since members are destroyed in reverse, is still
// there when the scope ends.
struct TPageRun {
    TRecordingShell shell;
    TShellScope scope{&shell};
    TScriptedPrompt prompt;
    TPromptScope promptScope{&prompt};
    // Returns a copy of one message pane, picked by the enumerator's integer value.
    QStringList Lines(TMessageList list) const { return shell.Lines[int(list)]; }
};

// Returns void because ASSERT_TRUE leaves the function with a bare return. The file is opened
// without the Text flag, so the line ends in the given bytes reach the disk unchanged, and it is
// closed when f goes out of scope.
void Write(const QString &fn, const QByteArray &text)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// The last constructor argument is the language, 0 for VBScript and 1 for JavaScript; the record's
// header line stores it after the page's name.
TEST(ScriptFrame, NewPageRunsAndItsRecordComesBack)
{
    TPageRun r;
    RegisterVbsEngineFactory([] { return std::make_unique<TFakeVbs>(); });
    TFakeVbs::Calls.clear();
    TScriptFrame page(nullptr, QStringLiteral("Script1"), 0);
    EXPECT_EQ(page.Lines(), (QStringList{"", "Sub Main", "", "end Sub"}));
    EXPECT_TRUE(page.Runscript());
    // The order matters: the application object has to be known, with its members global, before
    // code that may use it is added, and the code has to be in before its Main is called.
    EXPECT_EQ(TFakeVbs::Calls, (QStringList{"object Trellin global", "code 4", "call Main"}));
    EXPECT_EQ(r.Lines(TMessageList::Messages), QStringList{"Script Ran to completion"});
    EXPECT_TRUE(r.Lines(TMessageList::Errors).isEmpty());
    // The registration outlasts this test, so it is taken back to keep the fake out of later ones.
    RegisterVbsEngineFactory(nullptr);

    QStringList F;
    page.WriteBlock(F);
    // The count says how many raw lines follow it, here 4 including the two empty ones. The text
    // lines are written without the two-space indent that the keyword lines have.
    EXPECT_EQ(F, (QStringList{"Script=\"Script1\",0", "  Filename=\"\"", "  Hide=1", "  Linecount=4", "", "Sub Main",
                              "", "end Sub", "EndScript"}));

    // Lines the keyword reader would skip or trim come back as they were.
    const QStringList odd{"! not a comment", "   indented", "", "\tend Sub  ", "EndScript", "Linecount=9"};
    // "EndScript" and "Linecount=9" are the hard lines: a reader that looked for keywords inside
    // the text would end the record early or change its count. Six lines are counted, so six are
    // taken as they stand.
    page.SetLines(odd);
    F.clear();
    page.WriteBlock(F);
    // A following line lets the last check show that ReadBlock used up its own EndScript and
    // nothing after it.
    F << "End";
    TFileParser P(F);
    // The caller reads the header line: GetLine leaves the keyword in upper case in nm, and
    // GetString and GetInt take the name and the language. ReadBlock then starts at the line below
    // the header.
    P.GetLine();
    ASSERT_EQ(P.nm, QStringLiteral("SCRIPT"));
    EXPECT_EQ(P.GetString(), QStringLiteral("Script1"));
    EXPECT_EQ(P.GetInt(), 0);
    TScriptFrame back(nullptr, QStringLiteral("Script1"), 0);
    back.ReadBlock(P);
    EXPECT_EQ(back.Lines(), odd);
    EXPECT_EQ(P.GetLine(), QStringLiteral("END"));
}

TEST(ScriptFrame, BrokenRecordsSayWhere)
{
    // The blocks start below the header, where ReadBlock does. The second counts 5 lines but holds
    // two more, "a" and "EndScript"; the third takes "a" as its one line and then meets "End"
    // where EndScript is due.
    const struct {
        const char *name;
        QStringList block;
    } cases[] = {
        {"no line count", {"  Filename=\"\"", "  Hide=1"}},
        {"more lines counted than held", {"  Filename=\"\"", "  Linecount=5", "a", "EndScript"}},
        {"no end", {"  Filename=\"\"", "  Linecount=1", "a", "End"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptFrame page(nullptr, QStringLiteral("S"), 0);
        TFileParser P(c.block);
        EXPECT_THROW(page.ReadBlock(P), ETrellinError);
        // A failed read must not leave half a record behind, so the page's text may be replaced
        // only after the whole block has been read.
        EXPECT_EQ(page.Lines(), (QStringList{"", "Sub Main", "", "end Sub"})); // the page as it was
    }
}

TEST(ScriptFrame, JavaScriptPagePrintsErrorsAndSyntax)
{
    const struct {
        const char *name;
        QStringList lines;
        QStringList output;
        QString error; // empty: the run succeeds
        int caretLine;
    } cases[] = {
        {"prints", {"function Main() {", "  Trellin.Print('one');", "  Print(Trellin.About());", "}"},
         {"one", "Trellin,version.dll"}, QString(), -1},
        {"run-time error on line 3", {"function Main() {", "  var x = 1;", "  Trellin.Print(nosuch);", "}"}, {},
         "  Trellin.Print(nosuch);: ReferenceError: nosuch is not defined At line 3 Col 3", 2},
        {"syntax error", {"function Main() {", "", "  let x = ;", "}"}, {}, "SyntaxError", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the panes start empty and the count of one error below
        // belongs to this run.
        TPageRun r;
        TScriptFrame page(nullptr, QStringLiteral("Js"), 1);
        page.SetLines(c.lines);
        const bool ok = page.Runscript();
        EXPECT_EQ(r.Lines(TMessageList::Output), c.output);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(r.Lines(TMessageList::Messages), QStringList{"Script Ran to completion"});
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(r.Lines(TMessageList::Messages).isEmpty()); // never "completed"
        // An ASSERT, because the checks that follow index the first entry.
        ASSERT_EQ(r.Lines(TMessageList::Errors).size(), 1);
        // Compared by containing, so the syntax error row depends on the error's kind and line but
        // not on the JavaScript engine's full wording.
        EXPECT_TRUE(r.Lines(TMessageList::Errors)[0].contains(c.error)) << r.Lines(TMessageList::Errors)[0].toStdString();
        EXPECT_TRUE(r.Lines(TMessageList::Errors)[0].contains(" At line 3 Col "));
        EXPECT_EQ(page.Editor()->textCursor().blockNumber(), c.caretLine);
        EXPECT_EQ(page.ErrorText(), r.Lines(TMessageList::Errors)[0]);
    }
}

TEST(ScriptFrame, StopEndsARunawayLoop)
{
    TPageRun r;
    TScriptFrame page(nullptr, QStringLiteral("Loop"), 1);
    page.SetLines({"function Main() {", "  while (true) {}", "}"});
    QElapsedTimer clock;
    clock.start();
    // Runscript blocks this thread and the script's loop does not yield, so the timer can fire
    // only if the run handles events while the script is going.
    QTimer::singleShot(200, [&r] { r.shell.Abort = true; });
    EXPECT_FALSE(page.Runscript());
    // 200 ms pass before Stop is set, which leaves the run one second to notice it and return.
    EXPECT_LT(clock.elapsed(), 1200);
    EXPECT_TRUE(r.Lines(TMessageList::Messages).isEmpty());
    EXPECT_EQ(r.Lines(TMessageList::Errors), QStringList{"Script stopped"});
    // A stopped run has to clean up as a finished one does: the running mark is cleared and the
    // editor can be typed in again.
    EXPECT_FALSE(page.IsRunning());
    EXPECT_FALSE(page.Editor()->isReadOnly());
}

TEST(ScriptFrame, VbscriptPageWithoutItsEngine)
{
    TPageRun r;
    // With no factory registered a VBScript page has nothing to run on. The run then fails with
    // one error line and leaves out the completion message.
    RegisterVbsEngineFactory(nullptr);
    TScriptFrame page(nullptr, QStringLiteral("Vbs"), 0);
    EXPECT_FALSE(page.Runscript());
    EXPECT_EQ(r.Lines(TMessageList::Errors), QStringList{"VBScript engine not available"});
    EXPECT_TRUE(r.Lines(TMessageList::Messages).isEmpty());
}

TEST(ScriptFrame, RefListIsShownAndLimitedToTheProgramsClasses)
{
    QTemporaryDir dir;
    const QString js = dir.filePath("points.js");
    // The script sets pt.re and reads pt.Re, so it also shows that members are found whatever
    // their case: 2 is stored and 2 + 1 prints "3".
    Write(js, "function Main() {\r\n  pt.re = 2;\r\n  Print(pt.Re + 1);\r\n}\r\n");
    // The list is found by its name: points.ref beside points.js. Each line holds the script's
    // name for the object and the class to create.
    Write(dir.filePath("points.ref"), "pt,Trellin3.Point\r\n");

    TPageRun r;
    // Built as a VBScript page on purpose: opening a .js file must switch the language to 1.
    TScriptFrame page(nullptr, QStringLiteral("points"), 0);
    page.Openfile(js);
    EXPECT_EQ(page.Lang(), 1);
    EXPECT_EQ(page.FileName(), js);
    EXPECT_EQ(r.shell.FilesUsed, QStringList{js});
    // Refused: nothing runs, and the question comes again next time.
    EXPECT_FALSE(page.Runscript());
    ASSERT_EQ(r.prompt.asked.size(), 1);
    EXPECT_TRUE(r.prompt.asked[0].contains("\"pt\": Trellin3.Point"));
    EXPECT_TRUE(r.Lines(TMessageList::Output).isEmpty());
    // Accepted once, then asked no more.
    r.prompt.answers = {pbOk};
    EXPECT_TRUE(page.Runscript());
    EXPECT_TRUE(page.Runscript());
    // The refused run asked once and the first accepted run once more; the third run adds no
    // question.
    EXPECT_EQ(r.prompt.asked.size(), 2);
    EXPECT_EQ(r.Lines(TMessageList::Output), QStringList{"3"}); // each run clears the pane first

    // A class of no registry stops the run before any code is loaded.
    const QString other = dir.filePath("shell.js");
    Write(other, "function Main() {\n  Print('ran');\n}\n");
    Write(dir.filePath("shell.ref"), "sh,WScript.Shell\n");
    // Acceptance is queued so that a refusal cannot be what stops this run; the error must come
    // from the class itself.
    r.prompt.answers = {pbOk};
    page.Openfile(other);
    EXPECT_FALSE(page.Runscript());
    EXPECT_EQ(r.Lines(TMessageList::Errors), QStringList{"Class not registered: WScript.Shell"});
    EXPECT_TRUE(r.Lines(TMessageList::Output).isEmpty());
    EXPECT_TRUE(r.Lines(TMessageList::Messages).isEmpty());

    // A page read from the project keeps no object list.
    QStringList F;
    page.WriteBlock(F);
    TFileParser P(F);
    // Steps over the record's header line, so that ReadBlock begins at the Filename line.
    P.GetLine();
    TScriptFrame back(nullptr, QStringLiteral("points"), 1);
    back.ReadBlock(P);
    EXPECT_FALSE(back.RefList().has_value());
    EXPECT_EQ(back.FileName(), other);
}

TEST(ScriptFrame, RefLinesSplitAtTheirFirstComma)
{
    // Only the first comma separates: " a , b,c" gives " a " and " b,c", with blanks and the later
    // comma kept. Without a comma the whole line is the class and the name is empty.
    const struct {
        const char *line, *name, *progId;
    } rows[] = {{"pt,Trellin3.Point", "pt", "Trellin3.Point"},
                {" a , b,c", " a ", " b,c"},
                {"Trellin3.Point", "", "Trellin3.Point"},
                {"", "", ""}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        const TRefEntry e = ParseRefLine(QString::fromLatin1(row.line));
        EXPECT_EQ(e.Name, QString::fromLatin1(row.name));
        EXPECT_EQ(e.ProgId, QString::fromLatin1(row.progId));
    }
}

TEST(ScriptFrame, StatusBookmarksAndPopup)
{
    TPageRun r;
    TScriptFrame page(nullptr, QStringLiteral("S"), 0);
    QTextCursor c(page.Editor()->document()->findBlockByNumber(1));
    // Block 1 is "Sub Main", the second line; three steps right put the caret in column 4. The
    // status shows both from 1, column first: "4:  2".
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    page.Editor()->setTextCursor(c);
    EXPECT_EQ(r.shell.Status[3], QStringLiteral("4:  2"));
    EXPECT_EQ(r.shell.Status[4], QStringLiteral("INS"));
    page.ToggleBookmark(3);
    EXPECT_EQ(page.BookmarkLine(3), 1);
    // Inserting a line at the very start pushes the marked line from block 1 to block 2.
    page.Editor()->setTextCursor(QTextCursor(page.Editor()->document()));
    page.Editor()->textCursor().insertText("line\n"); // the bookmark follows its text
    EXPECT_EQ(page.BookmarkLine(3), 2);
    page.GotoBookmark(3);
    EXPECT_EQ(page.Editor()->textCursor().blockNumber(), 2);
    // GotoBookmark left the caret on the marked line, so toggling there removes the mark, and a
    // bookmark that is not set reports line -1.
    page.ToggleBookmark(3);
    EXPECT_EQ(page.BookmarkLine(3), -1);

    QStringList captions;
    for (QAction *a : page.PopupMenu()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Cut        Ctrl-X", "Copy     Ctrl-C", "Paste     Ctrl-V", "Delete     Del", "",
                                     "Toggle Bookmark", "Goto Bookmark", "", "Undo"}));
}

// Each item of the editors' right-click menu that names a key names the key
// that does the same in the editor, on script and code pages alike. Before,
// Paste named Ctrl-P, which prints.
TEST(ScriptEditors, EachMenuItemNamesTheKeyThatDoesTheSame)
{
    TPageRun r;
    TScriptFrame script(nullptr, QStringLiteral("S"), 0);
    TCodeFrame code(nullptr, QStringLiteral("C"));
    for (TScriptEditor *ed : {script.Editor(), code.Editor()}) {
        int named = 0;
        for (QAction *item : ed->PopupMenu()->actions()) {
            // "Paste     Ctrl-V": the command and its key; the other items name none.
            const QStringList words = item->text().split(u' ', Qt::SkipEmptyParts);
            // "Toggle Bookmark" and "Goto Bookmark" also split into two words; they are told apart
            // from a command with its key by having a submenu.
            if (words.size() != 2 || item->menu())
                continue;
            SCOPED_TRACE(item->text().toStdString());
            ++named;
            // "Ctrl-V" becomes "Ctrl+V", the form QKeySequence reads; "Del" has no dash and passes
            // unchanged.
            const QKeySequence key = QKeySequence::fromString(QString(words[1]).replace(u'-', u'+'));
            ASSERT_EQ(key.count(), 1);
            // The editor's text and the clipboard after the command, from "beta"
            // selected in "alpha beta" with "gamma" on the clipboard.
            const auto after = [&](const std::function<void()> &command) {
                // The text, selection and clipboard are all set again, so the menu item and the
                // key start from the same state. "alpha " is six characters long, so positions 6
                // to 10 cover "beta".
                ed->setPlainText(QStringLiteral("alpha beta"));
                QTextCursor c(ed->document());
                c.setPosition(6);
                c.setPosition(10, QTextCursor::KeepAnchor);
                ed->setTextCursor(c);
                QApplication::clipboard()->setText(QStringLiteral("gamma"));
                ed->UpdatePopup();
                command();
                return ed->toPlainText() + u'|' + QApplication::clipboard()->text();
            };
            const QString byItem = after([&] { item->trigger(); });
            // Without this check an item and a key that both did nothing would agree. Working
            // commands give "alpha |beta" for Cut, "alpha beta|beta" for Copy, "alpha gamma|gamma"
            // for Paste and "alpha |gamma" for Delete.
            EXPECT_NE(byItem, QStringLiteral("alpha beta|gamma")) << "the item does something";
            EXPECT_EQ(after([&] { QTest::keyClick(ed, key[0].key(), key[0].keyboardModifiers()); }), byItem);
        }
        // Guards against the loop passing because it skipped the items it should have tried.
        EXPECT_EQ(named, 4); // Cut, Copy, Paste, Delete
    }
}
