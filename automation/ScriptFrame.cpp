/*
 * Joins a script's editor, gutter, file, project record and run in one page. Text enters the
 * editor from a file or a project record, and a run hands the editor's current lines to a newly
 * made engine, then calls Main in it. That engine outlives the run, so RunScriptProc can call
 * further procedures until Reset or the next run drops it. Events are pumped while a script runs,
 * so FRunning turns away a second run that arrives meanwhile. FFileConfirmed travels with the file
 * name and decides whether Save writes at once or asks first.
 */
#include "automation/ScriptFrame.h"

#include "automation/CallsInside.h"
#include "automation/ClassFactory.h"
#include "automation/ScriptEngines.h"
#include "automation/ScriptHighlighter.h"
#include "automation/ScriptPageHost.h"
#include "data/FileParser.h"
#include "data/TextFile.h"
#include "platform/UserPrompt.h"
#include "platform/WholeFile.h"
#include "ui/FileDialogs.h"
#include "ui/ShellServices.h"
#include "ui/UnwrappedLines.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

QStringList ReadTextFile(const QString &fn, const QString &kind)
{
    return SplitTextLines(DecodeFileText(ReadWholeFile(fn, MaxScriptFileSize, kind)));
}

int LangOfFile(const QString &fn, int otherwise)
{
    // Only the text after the last dot counts, in either case: "a.Vbs" gives 0 and "a.js" gives 1,
    // while "a.txt" keeps the language passed in.
    const QString ext = QFileInfo(fn).suffix().toUpper();
    return ext == u"VBS" ? 0 : ext == u"JS" ? 1 : otherwise;
}

} // namespace

// ---- Gutter

// Line numbers, and the number of a bookmark beside its line.
class TScriptGutter : public QWidget {
public:
    // A child of the editor itself, so it can lie over the left margin that SetGutterWidth
    // reserves.
    explicit TScriptGutter(TScriptFrame &page) : QWidget(page.SynEdit1), FPage(page) {}
    // Five digits plus 18 pixels: the numbers end 16 pixels from the right edge, and the 12-pixel
    // bookmark box starts 14 from it, which leaves 2 pixels on either side of the box.
    int Width() const { return fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 18; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(0xF0, 0xF0, 0xF0));
        TScriptEditor *ed = FPage.SynEdit1;
        const int h = ed->fontMetrics().height();
        for (QTextBlock block = ed->FirstVisibleBlock(); block.isValid(); block = block.next()) {
            const int top = int(ed->BlockTop(block));
            // Blocks come in order from the top, so the first one below the area to repaint ends
            // the work; a long script costs no more than its visible lines.
            if (top > event->rect().bottom())
                break;
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawText(QRect(0, top, width() - 16, h), Qt::AlignRight, QString::number(block.blockNumber() + 1));
            for (int n = 0; n < 10; ++n)
                if (FPage.BookmarkLine(n) == block.blockNumber()) {
                    const QRect box(width() - 14, top + (h - 12) / 2, 12, 12);
                    p.fillRect(box, QColor(0x2E, 0x6D, 0xB4));
                    p.setPen(Qt::white);
                    p.drawText(box, Qt::AlignCenter, QString::number(n));
                }
        }
    }

private:
    TScriptFrame &FPage;
};

TRefEntry ParseRefLine(const QString &line)
{
    // Only the first comma divides the line: "Calc,Lib.Calc,2" gives the name "Calc" and the class
    // "Lib.Calc,2".
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {QString(), line};
    return {line.left(comma), line.mid(comma + 1)};
}

// ---- The page

TScriptFrame::TScriptFrame(QWidget *parent, const QString &name, int lang)
    : TPageFrame(ptscript, parent), SynEdit1(new TScriptEditor), FCaption(name)
{
    Flang = lang == 1 ? 1 : 0;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    SynEdit1->setFont(font);
    ShowLinesUnwrapped(*SynEdit1);
    SynEdit1->setTabStopDistance(SynEdit1->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    FHighlighter = new TScriptHighlighter(SynEdit1->document(), Flang);
    SynEdit1->setPlainText(QStringLiteral("\nSub Main\n\nend Sub"));
    // The starter text is not the user's work, so a new page begins unmodified; this comes before
    // the signals are connected, so nobody is told of it.
    SynEdit1->document()->setModified(false);
    FGutter = new TScriptGutter(*this);
    QFont gutterFont = font;
    gutterFont.setPixelSize(11);
    FGutter->setFont(gutterFont);
    SynEdit1->SetGutterWidth(FGutter->Width());

    FFileLabel = new QLabel(this);
    FFileLabel->setObjectName(QStringLiteral("FileLabel"));
    FFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FFileLabel->setContentsMargins(4, 2, 4, 2);
    FFileLabel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FFileLabel);
    layout->addWidget(SynEdit1);

    // F9 runs through the main window, which offers Stop meanwhile.
    connect(SynEdit1, &TScriptEditor::RunRequested, this, [this] { ScriptPageHost().Run(*this); });
    connect(SynEdit1, &QPlainTextEdit::cursorPositionChanged, this, &TScriptFrame::ShowStatus);
    connect(SynEdit1, &TScriptEditor::StatusChanged, this, &TScriptFrame::ShowStatus);
    // The gutter has no scrolling of its own. When the text scrolls by dy its pixels are moved
    // along, and otherwise just the strip beside the changed text is repainted.
    connect(SynEdit1, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            FGutter->scroll(0, dy);
        else
            FGutter->update(0, rect.y(), FGutter->width(), rect.height());
    });
    connect(SynEdit1->document(), &QTextDocument::modificationChanged, this, [this] { emit EditStateChanged(); });
    connect(SynEdit1, &QPlainTextEdit::selectionChanged, this, [this] { emit EditStateChanged(); });
    connect(SynEdit1, &TScriptEditor::BookmarksChanged, FGutter, qOverload<>(&QWidget::update));
}

TScriptFrame::~TScriptFrame()
{
    // The engine must go while the page is whole: its callbacks hold this page, and members
    // declared after ScriptControl1, such as ErrorTxt, would otherwise be destroyed before it.
    Reset();
}

void TScriptFrame::resizeEvent(QResizeEvent *event)
{
    TPageFrame::resizeEvent(event);
    const QRect r = SynEdit1->contentsRect();
    FGutter->setGeometry(r.left(), r.top(), FGutter->Width(), r.height());
}

bool TScriptFrame::CanUndo() const
{
    return SynEdit1->document()->isUndoAvailable();
}

bool TScriptFrame::CanCut() const
{
    // False during a run even with text selected, because Runscript makes the editor read-only.
    return SynEdit1->textCursor().hasSelection() && !SynEdit1->isReadOnly();
}

void TScriptFrame::ShowStatus()
{
    const QTextCursor c = SynEdit1->textCursor();
    // Both positions count from 0 and are shown from 1, column first: position 4 in block 9 reads
    // "5:  10". A tab counts as one character.
    ShellServices().SetStatus(3, QString::number(c.positionInBlock() + 1) + QStringLiteral(":  ") +
                                     QString::number(c.blockNumber() + 1));
    ShellServices().SetStatus(4, SynEdit1->overwriteMode() ? QStringLiteral("OVR") : QStringLiteral("INS"));
}

void TScriptFrame::SetActive()
{
    TPageFrame::SetActive();
    ShowStatus();
}

void TScriptFrame::SetCaption(const QString &name)
{
    FCaption = name;
}

void TScriptFrame::SetLang(int lang)
{
    // Reduced to 0 or 1 here as in the constructor, so MakeScriptEngine does not meet an unknown
    // language from a page.
    Flang = lang == 1 ? 1 : 0;
    FHighlighter->SetLang(Flang);
}

QStringList TScriptFrame::Lines() const
{
    QStringList lines;
    // An empty document still has one block, so the list holds at least one line.
    for (QTextBlock b = SynEdit1->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    return lines;
}

void TScriptFrame::SetLines(const QStringList &lines)
{
    SynEdit1->setPlainText(lines.join(QLatin1Char('\n')));
    // Bookmarks are cursors into the document, which stays the same object; without this they
    // would survive the old text and mark places in the new one.
    SynEdit1->ClearBookmarks();
}

// ---- Files

void TScriptFrame::Openfile(const QString &fn)
{
    // Both files are read before anything on the page changes, so an error raised by either leaves
    // text, language and object list as they were.
    const QStringList lines = ReadTextFile(fn, QStringLiteral("a script file"));
    // Only the last extension is replaced: "dir/a.b.vbs" looks for "dir/a.b.ref".
    const QString refName = QFileInfo(fn).path() + QLatin1Char('/') + QFileInfo(fn).completeBaseName() +
                            QStringLiteral(".ref");
    std::optional<QStringList> refs;
    if (QFileInfo(refName).isFile())
        refs = ReadTextFile(refName, QStringLiteral("an object list"));
    SetLang(LangOfFile(fn, Flang));
    SetLines(lines);
    FRefList = std::move(refs);
    // Consent belongs to one list, so a newly opened file has to be asked about again, even when
    // it is the same file.
    FRefAccepted = false;
    SetFile(fn, true);
    ShellServices().FileUsed(fn);
}

void TScriptFrame::Saveas()
{
    // The main window's save dialog, set up for a script.
    const QString named = ExecSaveDialogFor(
        QStringLiteral("Save Script"),
        QStringLiteral("VBscript files (*.vbs)|*.vbs|Jscript files (*.js)|*.js|All files (*.*)|*.*"),
        Flang == 1 ? QStringLiteral("js") : QStringLiteral("vbs"),
        // A page not yet saved offers its own name.
        filename.isEmpty() ? FCaption + (Flang == 1 ? QStringLiteral(".js") : QStringLiteral(".vbs")) : filename,
        this);
    if (named.isEmpty())
        return;
    // Written before the page takes the new name: if writing raises, the old name, language and
    // modified mark remain.
    Savetofile(named);
    SetFile(named, true);
    NamePageAfterFile(*this, named);
    SetModified(false);
    // The chosen extension may switch the language: a VBScript page saved as "a.js" runs as
    // JavaScript from now on.
    SetLang(LangOfFile(named, Flang));
    ShellServices().FileUsed(named);
}

void TScriptFrame::Save()
{
    if (filename.isEmpty() || !FFileConfirmed) {
        Saveas();
        return;
    }
    Savetofile(filename);
    SetModified(false);
}

void TScriptFrame::SetFile(const QString &fn, bool confirmed)
{
    filename = fn;
    FFileConfirmed = confirmed;
    FFileLabel->setText(FileShown());
    FFileLabel->setToolTip(filename);
    FFileLabel->setVisible(!filename.isEmpty());
}

QString TScriptFrame::FileShown() const
{
    return SavedFileText(filename, FFileConfirmed);
}

void TScriptFrame::Savetofile(const QString &fn) const
{
    QStringList lines = Lines();
    // The empty last entry makes the join end with a line break: "a" and "b" are written as
    // "a\r\nb\r\n".
    lines << QString();
    WriteWholeFile(fn, lines.join(QStringLiteral("\r\n")).toUtf8());
}

// ---- The project record

void TScriptFrame::WriteBlock(QStringList &F) const
{
    const QStringList lines = Lines();
    F << QStringLiteral("Script=") + QuoteString(FCaption) + QLatin1Char(',') + QString::number(Flang);
    F << QStringLiteral("  Filename=") + QuoteString(filename);
    TPagePlacing::Write(F, WindowPlace());
    // The count goes before the text because the lines are written raw; ReadBlock takes exactly
    // that many, so a script line reading "EndScript" does not end the record early.
    F << QStringLiteral("  Linecount=") + QString::number(lines.size());
    F << lines;
    F << QStringLiteral("EndScript");
}

void TScriptFrame::ReadBlock(TFileParser &F)
{
    F.Expect(QStringLiteral("FILENAME"));
    const QString file = F.GetString();
    TPagePlacing placing;
    for (;;) {
        // An empty result is treated as the end of the input, so a record cut short raises an
        // error instead of looping forever.
        if (F.GetLine().isEmpty())
            RaiseReadError(F.ln, QStringLiteral("The script ends before its \"Linecount\" line."));
        if (F.nm == u"LINECOUNT")
            break;
        // Lines between the file name and the count belong to the page's placing; they are
        // collected here and applied only once the whole record has been read.
        placing.Read(F);
    }
    const int count = F.GetInt();
    // Checked before the loop, so a damaged count cannot make it read past the end: with size 50
    // and ln 40, at most 10 lines are accepted.
    if (count < 0 || count > F.size() - F.ln)
        RaiseReadError(F.ln, QStringLiteral("The script's line count %1 is more than the file holds.").arg(count));
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << F.GetLineAll();
    F.Expect(QStringLiteral("ENDSCRIPT"));
    // The page is touched only after "EndScript" was found. The name is set as unconfirmed, so the
    // first Save goes through the save dialog.
    SetFile(file, false);
    SetLines(lines);
    // A list from a file opened earlier does not belong to this script and must not add its
    // objects to it.
    FRefList.reset();
    SetModified(false);
    placing.Apply(*this);
}

// ---- The run

QString TScriptFrame::CallStatement(const QString &name) const
{
    // "Main" becomes "Main()" in JavaScript and "call Main" in VBScript.
    return Flang == 1 ? name + QStringLiteral("()") : QStringLiteral("call ") + name;
}

// The objects of a ".ref" list are shown before the first run of the file:
// a list beside a script someone sent must not create objects unseen.
bool TScriptFrame::AcceptRefList()
{
    // Acceptance lasts until another file is opened; a refusal is not kept, so the next run asks
    // again.
    if (!FRefList || FRefAccepted)
        return true;
    QStringList shown;
    for (const QString &line : *FRefList) {
        // Parsed by the same function as in ConnectScript, so the names and classes shown are
        // those the run will ask for.
        const TRefEntry e = ParseRefLine(line);
        shown << QStringLiteral("  \"%1\": %2").arg(e.Name, e.ProgId);
    }
    // Both values go into a single arg call, so a "%2" within the file name is not taken for a
    // placeholder.
    const QString text = QStringLiteral("The object list of \"%1\" adds these objects to the script:\n%2\nRun the script?")
                             .arg(QFileInfo(filename).fileName(), shown.join(QLatin1Char('\n')));
    FRefAccepted = UserPrompt().Ask(TPromptKind::Confirmation, text, pbOk | pbCancel) == pbOk;
    return FRefAccepted;
}

bool TScriptFrame::ConnectScript()
{
    Reset();
    try {
        ScriptControl1 = MakeScriptEngine(Flang);
        // Set before any code is added, since AddCode already reports syntax errors through it.
        ScriptControl1->OnError = [this](const TScriptError &e) { Scriptcontrol1Error(e); };
        // The main window keeps its input flowing, so its Stop can be pressed.
        ScriptControl1->ShouldStop = [] {
            QCoreApplication::processEvents();
            return ShellServices().AbortRequested();
        };
        ScriptControl1->AddObject(QStringLiteral("Trellin"), CreateObject(QStringLiteral("Trellin3.COMTrellin")), true);
        // Only classes of the program's own registry: CreateObject knows no other.
        if (FRefList)
            for (const QString &line : *FRefList) {
                const TRefEntry e = ParseRefLine(line);
                ScriptControl1->AddObject(e.Name, CreateObject(e.ProgId), true);
            }
    } catch (const EAutoError &e) {
        // Failures to make the engine or an object arrive as exceptions, not through OnError, so
        // they are put in the Errors list here.
        ErrorTxt = e.Description;
        ShellServices().AddLine(TMessageList::Errors, ErrorTxt);
        return false;
    }
    // One editor block becomes one line of code, so a line number the engine reports is also the
    // block number Scriptcontrol1Error looks up.
    QStringList lines = Lines();
    lines << QString();
    return ScriptControl1->AddCode(lines.join(QStringLiteral("\r\n")));
}

bool TScriptFrame::Runscript()
{
    // Events pumped during a run can bring another F9; starting again would destroy the engine
    // that is still executing.
    if (FRunning)
        return false;
    if (!AcceptRefList()) {
        ShellServices().AddLine(TMessageList::Messages,
                                QStringLiteral("Script not run: its object list was not accepted"));
        return false;
    }
    // Cleared first, so a syntax error found while the code is added stays.
    ErrorTxt.clear();
    ShellServices().ClearMessages();
    FRunning = true;
    // Keeps the user from typing into the text while it runs, so that error positions still match
    // it.
    SynEdit1->setReadOnly(true);
    bool ok = false;
    {
        // The window takes input while the script runs: commands that would
        // clear the project wait until the run has ended.
        const TAutomationCallScope inside;
        // Main is called only when the engine was connected and took all the code.
        ok = ConnectScript() && ScriptControl1->ExecuteStatement(CallStatement(QStringLiteral("Main")));
    }
    SynEdit1->setReadOnly(false);
    FRunning = false;
    if (ok)
        ShellServices().AddLine(TMessageList::Messages, QStringLiteral("Script Ran to completion"));
    return ok;
}

bool TScriptFrame::RunScriptProc(const QString &name)
{
    // Needs the engine left by an earlier Runscript; before the first run, or after Reset, there
    // is nothing to call.
    if (FRunning || !ScriptControl1)
        return false;
    FRunning = true;
    bool ok = false;
    {
        const TAutomationCallScope inside;
        ok = ScriptControl1->ExecuteStatement(CallStatement(name));
    }
    FRunning = false;
    return ok;
}

void TScriptFrame::Reset()
{
    ScriptControl1.reset();
}

void TScriptFrame::Scriptcontrol1Error(const TScriptError &e)
{
    if (e.Line < 0) {
        // Nowhere in the text (a stop, the call of Main itself): the caret stays.
        ErrorTxt = e.SourceText.isEmpty() ? e.Description : e.SourceText + QStringLiteral(": ") + e.Description;
        ShellServices().AddLine(TMessageList::Errors, ErrorTxt);
        return;
    }
    ErrorTxt = e.SourceText + QStringLiteral(": ") + e.Description + QStringLiteral(" At line ") +
               QString::number(e.Line + 1) + QStringLiteral(" Col ") + QString::number(e.Column + 1);
    ShellServices().AddLine(TMessageList::Errors, ErrorTxt);
    const QTextBlock block = SynEdit1->document()->findBlockByNumber(e.Line);
    if (block.isValid()) {
        QTextCursor c(block);
        // A block's length includes its line separator, so length minus 1 is the end of the text:
        // in "abc", of length 4, a reported column 9 puts the caret at 3 and not in the next line.
        c.setPosition(block.position() + std::clamp(e.Column, 0, int(block.length()) - 1));
        SynEdit1->setTextCursor(c);
        SynEdit1->ensureCursorVisible();
    }
    SynEdit1->viewport()->update();
    SynEdit1->setFocus();
}
