#include "automation/CodeFrame.h"

#include "analysis/EAbort.h"
#include "automation/ScriptHighlighter.h"
#include "data/FileKinds.h"
#include "data/TextFile.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "scriptlang/QeltBuiltins.h"
#include "ui/FileDialogs.h"
#include "ui/MessageMemo.h"
#include "ui/MessagePane.h"
#include "ui/ShellServices.h"
#include "ui/UnwrappedLines.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace qelt;

namespace {

const char *const ModuleFilter = "Code modules (*.cmf)|*.cmf|All files (*.*)|*";
const char *const ModuleExt = ".cmf";

} // namespace

int GutterGlyph(const Tlineinfo &info)
{
    const bool bp = info.Breakpoint != nullptr;
    if (info.Currentline)
        return bp ? 2 : 1;
    if (info.Address != nullptr)
        return bp ? 3 : 0;
    return bp ? 4 : -1;
}

QString SymbolKindText(TsymbolTYpe kind)
{
    static const char *const texts[] = {"Variable", "Val Param", "Var Param", "Constant",
                                        "Typedef",  "Func",      "Proc",      "Module"};
    return QString::fromLatin1(texts[kind]);
}

QString ValueTypeText(TNumtype type)
{
    switch (type) {
    case NTvoid: return QStringLiteral("Void");
    case NTbool: return QStringLiteral("Boolean");
    case NTchar: return QStringLiteral("Char");
    case NTint: return QStringLiteral("Integer");
    case NTfloat: return QStringLiteral("Float");
    case NTcomplex: return QStringLiteral("Complex");
    case NTstring: return QStringLiteral("String");
    case NTIvector: return QStringLiteral("Ivector");
    case NTRvector: return QStringLiteral("Rvector");
    case NTCvector: return QStringLiteral("Cvector");
    case NTRmatrix: return QStringLiteral("Rmatrix");
    case NTCmatrix: return QStringLiteral("Cmatrix");
    case NTrecord: return QStringLiteral("Record");
    case NTarray: return QStringLiteral("Array");
    default: return {};
    }
}

// ---- Symbols window.

TSymbolForm::TSymbolForm(QWidget *parent) : QWidget(parent, Qt::Window), Varlist(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Symbols"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Varlist);
    Varlist->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Symbol Type"), QStringLiteral("Value Type"), QStringLiteral("Value")});
    Varlist->setRootIsDecorated(true);
    Varlist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A routine's or module's entries are made when the row unfolds.
    connect(Varlist, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *row) {
        if (row->childCount() != 1 || !row->child(0)->text(0).isEmpty())
            return;
        delete row->takeChild(0);
        auto *symbol = static_cast<Tsymbol *>(row->data(0, Qt::UserRole).value<void *>());
        for (int k = 0; symbol != nullptr && k < symbol->Params->Count(); ++k)
            ShowSymbol(new QTreeWidgetItem(row), *symbol->Params->Getsymbol(k));
        FitNames();
    });
    resize(420, 400);
}

void TSymbolForm::showEvent(QShowEvent *event)
{
    Refresh();
    QWidget::showEvent(event);
}

void TSymbolForm::ShowSymbol(QTreeWidgetItem *row, Tsymbol &symbol)
{
    row->setText(0, QString::fromStdString(symbol.Name));
    row->setText(1, SymbolKindText(symbol.Symboltype));
    row->setText(2, ValueTypeText(symbol.ValueType));
    if (eq != nullptr)
        row->setText(3, QString::fromStdString(eq->ValueText(symbol)));
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(&symbol)));
    // A placeholder child shows the row as foldable until it unfolds.
    if (symbol.Params != nullptr && symbol.Params->Count() > 0)
        new QTreeWidgetItem(row);
}

void TSymbolForm::Refresh()
{
    Varlist->clear();
    if (eq == nullptr)
        return;
    for (int k = 0; k < eq->SymbolTable->Count(); ++k)
        ShowSymbol(new QTreeWidgetItem(Varlist), *eq->SymbolTable->Getsymbol(k));
    for (int c = 0; c < 3; ++c)
        Varlist->setColumnWidth(c, 90);
    UnfoldPausedRoutine();
    FitNames();
}

// An unfolded entry stands further in: the name column widens so that no
// name is cut short ("t..." could be total or any other local).
void TSymbolForm::FitNames()
{
    Varlist->resizeColumnToContents(0);
    Varlist->setColumnWidth(0, std::max(Varlist->columnWidth(0), 90));
}

// The paused routine's row and its module's are unfolded, so that its
// values are in sight.
void TSymbolForm::UnfoldPausedRoutine()
{
    const Tsymbol *routine = eq->PausedRoutine();
    if (routine == nullptr)
        return;
    const auto symbolOf = [](const QTreeWidgetItem *row) {
        return static_cast<const Tsymbol *>(row->data(0, Qt::UserRole).value<void *>());
    };
    for (int k = 0; k < Varlist->topLevelItemCount(); ++k) {
        QTreeWidgetItem *module = Varlist->topLevelItem(k);
        const Tsymbol *m = symbolOf(module);
        if (m == nullptr || m->Symboltype != STmodule || m->Params->IndexOf(routine) < 0)
            continue;
        Varlist->expandItem(module);
        for (int c = 0; c < module->childCount(); ++c)
            if (symbolOf(module->child(c)) == routine) {
                Varlist->expandItem(module->child(c));
                Varlist->scrollToItem(module->child(c), QAbstractItemView::PositionAtTop);
            }
        return;
    }
}

// ---- Gutter: line numbers, and the glyphs of code, breakpoints and the
// current line in a column at its left.

class TCodeGutter : public QWidget {
public:
    explicit TCodeGutter(TCodeFrame &page) : QWidget(page.Syneditor), frame(page)
    {
        setObjectName(QStringLiteral("gutter"));
    }
    static constexpr int GlyphColumn = 18;
    // The number of a bookmark, at the gutter's right edge.
    static constexpr int BookmarkColumn = 16;
    // Room for the numbers of every line, at least three digits.
    int Width() const
    {
        const int digits = std::max(3, int(QString::number(frame.Syneditor->document()->blockCount()).size()));
        return GlyphColumn + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 6 + BookmarkColumn;
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    TCodeFrame &frame;
};

namespace {

// One paint routine for each glyph: a dot for code, a red disc for a
// breakpoint (hollow on a line without code), an arrow for the current line.
void PaintGlyph(QPainter &p, int glyph, const QRect &box)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(box).center();
    if (glyph == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2E, 0x6D, 0xB4));
        p.drawEllipse(c, 2.0, 2.0);
    }
    if (glyph == 2 || glyph == 3 || glyph == 4) {
        p.setPen(QPen(QColor(0xB0, 0x20, 0x20), 1.5));
        p.setBrush(glyph == 4 ? QBrush(Qt::NoBrush) : QBrush(QColor(0xD8, 0x30, 0x30)));
        p.drawEllipse(c, 5.0, 5.0);
    }
    if (glyph == 1 || glyph == 2) {
        const QPointF arrow[] = {c + QPointF(-5, -4), c + QPointF(1, -4), c + QPointF(6, 0),
                                 c + QPointF(1, 4),   c + QPointF(-5, 4)};
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xF0, 0xD0, 0x20));
        p.drawPolygon(arrow, 5);
    }
}

} // namespace

void TCodeGutter::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor(0xEE, 0xEE, 0xEE));
    const Tmodule *m = frame.eq->CurrentModule;
    TScriptEditor *ed = frame.Syneditor;
    const int h = ed->fontMetrics().height();
    for (QTextBlock block = ed->FirstVisibleBlock(); block.isValid(); block = block.next()) {
        const int top = static_cast<int>(ed->BlockTop(block));
        if (top > event->rect().bottom())
            break;
        const int line = block.blockNumber() + 1;
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawText(QRect(GlyphColumn, top, width() - GlyphColumn - BookmarkColumn - 4, h),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
        const int glyph = m != nullptr ? GutterGlyph(m->getlineinfo(line - 1)) : -1;
        if (glyph >= 0)
            PaintGlyph(p, glyph, QRect(2, top + (h - 14) / 2, 14, 14));
        for (int n = 0; n < 10; ++n)
            if (ed->BookmarkLine(n) == block.blockNumber()) {
                const QRect box(width() - 14, top + (h - 12) / 2, 12, 12);
                p.fillRect(box, QColor(0x2E, 0x6D, 0xB4));
                p.setPen(Qt::white);
                p.drawText(box, Qt::AlignCenter, QString::number(n));
            }
    }
}

void TCodeGutter::mousePressEvent(QMouseEvent *event)
{
    const QTextCursor cursor = frame.Syneditor->cursorForPosition(QPoint(0, event->pos().y()));
    frame.ToggleBreakpoint(cursor.blockNumber() + 1);
}

// ---- The page.

TCodeFrame::TCodeFrame(QWidget *parent, const QString &Aname)
    : TPageFrame(ptcode, parent), Mname(Aname), Syneditor(new TScriptEditor), bar(new QToolBar),
      command(new QLineEdit), messages(new TMessageMemo), status(new QLabel), eq(std::make_unique<TQeltparser>()),
      symbols(new TSymbolForm(this))
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    font.setStyleStrategy(QFont::NoAntialias);
    Syneditor->setFont(font);
    ShowLinesUnwrapped(*Syneditor);
    Syneditor->setTabStopDistance(Syneditor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    hlmx = new TScriptHighlighter(Syneditor->document(), TScriptHighlighter::ScriptLanguage);
    gutter = new TCodeGutter(*this);
    QFont gutterFont = font;
    gutterFont.setPixelSize(11);
    gutter->setFont(gutterFont);
    Syneditor->SetGutterWidth(gutter->Width());

    compileAction = bar->addAction(QStringLiteral("Compile"), this, [this] { Compile(); });
    command->setPlaceholderText(QStringLiteral("Immediate command, e.g. count(10) or x := 2 + 3"));
    bar->addWidget(command);
    runAction = bar->addAction(QStringLiteral("Run"), this, [this] { RunCommand(command->text()); });
    stepAction = bar->addAction(QStringLiteral("Step"), this, [this] { Step(); });
    continueAction = bar->addAction(QStringLiteral("Continue"), this, [this] { Continue(); });
    stopAction = bar->addAction(QStringLiteral("Stop"), this, [this] { Stop(); });
    bar->addAction(QStringLiteral("Symbols"), this, [this] { ShowSymbols(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Save"), this, [this] { Report(&TCodeFrame::Save); });
    bar->addAction(QStringLiteral("Save As"), this, [this] { Report(&TCodeFrame::SaveAs); });
    connect(command, &QLineEdit::returnPressed, this, [this] {
        if (runAction->isEnabled())
            RunCommand(command->text());
    });
    // A program editor's habits: indents kept, blanks for tabs, no blanks
    // left at a line's end.
    TEditorOptions options;
    options.AutoIndent = options.TabsToSpaces = options.SmartTabs = true;
    options.TrimTrailingSpaces = options.ScrollByOneLess = true;
    Syneditor->SetOptions(options);
    Syneditor->setTabStopDistance(Syneditor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * options.TabWidth);
    connect(Syneditor, &TScriptEditor::BookmarksChanged, gutter, qOverload<>(&QWidget::update));
    // F9 in the editor runs the command line, as Run does.
    connect(Syneditor, &TScriptEditor::RunRequested, this, [this] {
        if (runAction->isEnabled())
            RunCommand(command->text());
    });

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(Syneditor);
    split->addWidget(messages);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(split);
    layout->addWidget(status);

    ActiveModule = eq->CurrentModule;
    eq->OnError = [this](const std::string &err, int a, int b) { DoError(err, a, b); };
    eq->OnBreakpoint = [this](const std::string &m, int line) { DoBreakpoint(m, line); };
    // The window stays live while code runs: what it printed so far shows,
    // and Stop, scrolling and editing are served on the run's clock.
    eq->OnYield = [this] {
        ShowOutput();
        QApplication::processEvents();
    };
    symbols->eq = eq.get();
    Fdebugger.OnBreakpointChange = [this](TMXdebugger &, int) { gutter->update(); };
    Fdebugger.OnCurrentLineChange = [this](TMXdebugger &d) {
        SetCurrentLine(d.IsRunning() ? -1 : d.CurrentLine());
    };
    Fdebugger.OnStateChange = [this](TMXdebugger &, TDebuggerState, TDebuggerState s) { DebuggerStateChange(s); };
    Fdebugger.OnYield = [](TMXdebugger &) { QApplication::processEvents(); };

    connect(Syneditor, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy != 0)
            gutter->scroll(0, dy);
        else
            gutter->update(0, rect.y(), gutter->width(), rect.height());
    });
    connect(Syneditor, &QPlainTextEdit::blockCountChanged, this, [this] {
        Syneditor->SetGutterWidth(gutter->Width());
        resizeEvent(nullptr);
    });
    connect(Syneditor->document(), &QTextDocument::contentsChange, this, &TCodeFrame::TextChange);
    // The main window marks the title of a page with unsaved edits.
    connect(Syneditor->document(), &QTextDocument::modificationChanged, this, [this] { emit EditStateChanged(); });
    DebuggerStateChange(dsStopped);
    UpdateCommands();
}

TCodeFrame::~TCodeFrame()
{
    // The symbols window is the page's: it goes first, while the compiler
    // whose symbols its rows point at is still there.
    delete symbols;
    // The editor outlives this part of the page (Qt deletes it with the
    // widget's children) and signals as it goes: nothing of it reaches us.
    Syneditor->disconnect(this);
    Syneditor->document()->disconnect(this);
    if (PrintTarget() == &output)
        SetPrintTarget(nullptr);
}

void TCodeFrame::resizeEvent(QResizeEvent *event)
{
    if (event != nullptr)
        TPageFrame::resizeEvent(event);
    const QRect r = Syneditor->contentsRect();
    gutter->setGeometry(r.left(), r.top(), gutter->Width(), r.height());
}

bool TCodeFrame::CanCut() const
{
    return Syneditor->textCursor().hasSelection();
}

bool TCodeFrame::IsModified() const
{
    return Syneditor->document()->isModified();
}

void TCodeFrame::SetModified(bool modified)
{
    Syneditor->document()->setModified(modified);
}

// The page always shows a module: when the one it showed was replaced or
// could not be kept, a new empty one under a name no module has.
void TCodeFrame::KeepAModule()
{
    const bool held = std::any_of(eq->ModuleList.begin(), eq->ModuleList.end(),
                                  [this](const auto &m) { return m.get() == ActiveModule; });
    if (held)
        return;
    std::string name;
    for (int n = 1; name.empty() || eq->FindModule(name) != nullptr; ++n)
        name = "Module" + std::to_string(n);
    ActiveModule = eq->AddModule(name);
    eq->CurrentModule = ActiveModule;
}

bool TCodeFrame::Openfile(const QString &fn)
{
    // The page's first module, empty and never saved, gives way to the
    // file's: a file named as it ("Module1.cmf") is not a module of the
    // same name to ask about.
    if (Filename.isEmpty() && Syneditor->document()->isEmpty() && ActiveModule != nullptr) {
        eq->RemoveModule(ActiveModule);
        ActiveModule = nullptr;
    }
    bool kept = false;
    Tmodule *m = nullptr;
    try {
        m = eq->Loadfile(fn.toStdString(), &kept);
    } catch (...) {
        KeepAModule();
        throw;
    }
    if (m == nullptr) {
        KeepAModule();
        throw ETrellinError(("Cannot open file \"" + fn + "\".").toStdString());
    }
    if (kept) {
        KeepAModule();
        return false;
    }
    ActiveModule = m;
    eq->CurrentModule = m;
    QStringList lines;
    for (const std::string &s : m->Text)
        lines << QString::fromStdString(s);
    settingText = true;
    Syneditor->setPlainText(lines.join(QLatin1Char('\n')));
    settingText = false;
    lineCount = Syneditor->document()->blockCount();
    SetModified(false);
    Filename = fn;
    Mname = ShellServices().FilePageName(fn, this);
    SetCaption(Mname);
    gutter->update();
    return true;
}

void TCodeFrame::WriteModule(const QString &fn)
{
    WriteTextLines(fn, Syneditor->Lines());
    SetModified(false);
    ShellServices().FileUsed(fn);
}

bool TCodeFrame::Save()
{
    if (Filename.isEmpty())
        return SaveAs();
    WriteModule(Filename);
    return true;
}

bool TCodeFrame::SaveAs()
{
    // The main window's save dialog, set up for a module.
    const QString fn = ExecSaveDialogFor(QStringLiteral("Save Module As"), QLatin1String(ModuleFilter),
                                         QStringLiteral("cmf"),
                                         Filename.isEmpty() ? Mname + QLatin1String(ModuleExt) : Filename, this);
    if (fn.isEmpty())
        return false;
    WriteModule(fn);
    Filename = fn;
    // The page, and the module unless another one has the name, are named
    // after the file, as when it is opened.
    const QString name = ShellServices().FilePageName(fn, this);
    if (name != Mname) {
        Mname = name;
        // The module takes the file's plain name; only the page is numbered.
        const std::string module = PageNameOfFile(fn).toStdString();
        if (eq->FindModule(module) == nullptr) {
            ActiveModule->Name = module;
            ActiveModule->Mysymbol->Name = ActiveModule->Name;
        }
        ShellServices().PageRenamed(this, name);
    }
    return true;
}

void TCodeFrame::Report(bool (TCodeFrame::*save)())
{
    try {
        (this->*save)();
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

bool TCodeFrame::AskToSave()
{
    if (!IsModified())
        return false;
    switch (UserPrompt().Ask(TPromptKind::Confirmation, "Save changes to the module \"" + Mname + "\"?",
                             pbYes | pbNo | pbCancel)) {
    case pbYes:
        try {
            return !Save();
        } catch (const ETrellinError &e) {
            UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
            return true;
        }
    case pbNo:
        return false;
    default:
        return true;
    }
}

bool TCodeFrame::CheckChanged()
{
    // The run's loop is on the stack under this question: the page must outlive it.
    if (IsRunning()) {
        UserPrompt().Show(TPromptKind::Warning,
                          "The program of \"" + Mname + "\" is running. Stop it before closing its page.");
        return true;
    }
    return AskToSave();
}

QStringList TCodeFrame::Messages() const
{
    return messages->Lines();
}

QString TCodeFrame::StatusText() const
{
    return status->text();
}

void TCodeFrame::AddMessage(const QString &text)
{
    messages->AddLine(text);
}

void TCodeFrame::ShowOutput()
{
    // Only the lines the list keeps are worth making text of.
    const std::size_t kept = std::min<std::size_t>(output.size(), MaxListLines);
    for (std::size_t k = output.size() - kept; k < output.size(); ++k)
        AddMessage(QString::fromStdString(output[k]));
    output.clear();
}

void TCodeFrame::AfterRun()
{
    ShowOutput();
    if (eq->Runtime.runstate != rs_bpstopped)
        Fdebugger.SetState(dsStopped);
    else if (Fdebugger.State() == dsRunning)
        // Still paused where it was (nothing ran): Step, Continue and Stop
        // stay offered, never a run that waits for nothing.
        Fdebugger.SetState(dsPaused);
    UpdateCommands();
    gutter->update();
    if (symbols->isVisible())
        symbols->Refresh();
}

// The buttons follow the debugger's state, which a run sets before it starts.
void TCodeFrame::UpdateCommands()
{
    const TDebuggerState state = Fdebugger.State();
    compileAction->setEnabled(state == dsStopped);
    runAction->setEnabled(state == dsStopped);
    command->setEnabled(state == dsStopped);
    stepAction->setEnabled(state == dsPaused);
    continueAction->setEnabled(state == dsPaused);
    stopAction->setEnabled(state != dsStopped);
}

bool TCodeFrame::Compile()
{
    if (Fdebugger.State() == dsRunning)
        return false;
    Tmodule &m = *ActiveModule;
    std::vector<std::string> lines;
    for (const QString &s : Syneditor->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(s.toStdString());
    m.Settext(lines);
    Compiling = true;
    eq->output = nullptr;
    bool ok = true;
    try {
        eq->Compile(m);
    } catch (const EAbort &) {
        ok = false;
    }
    Compiling = false;
    if (ok)
        AddMessage(QStringLiteral("Module %1 compiled").arg(QString::fromStdString(m.Name)));
    Fdebugger.SetState(dsStopped);
    UpdateCommands();
    gutter->update();
    return ok;
}

void TCodeFrame::RunCommand(const QString &line)
{
    if (Fdebugger.State() != dsStopped || line.trimmed().isEmpty())
        return;
    if (!ActiveModule->Compiled() && !Compile())
        return;
    const TPrintTargetScope printed(&output);
    AddMessage(QStringLiteral("> ") + line);
    eq->ResultType = NTvoid;
    stopAsked = false;
    changeSaid = false;
    // The command box is greyed while the program runs, which sends the
    // keyboard to the editor; it comes back afterwards, or the next command
    // typed would edit the module.
    const bool typed = command->hasFocus();
    const auto refocus = qScopeGuard([this, typed] {
        if (typed && command->isEnabled())
            command->setFocus();
    });
    Fdebugger.SetState(dsRunning);
    UpdateCommands();
    try {
        eq->Command(line.toStdString(), nullptr);
        if (eq->Runtime.runstate == rs_idle && eq->ResultType != NTvoid && !stopAsked)
            output.push_back(eq->ResultString());
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ReportRunError(e);
    }
    if (stopAsked)
        output.push_back("Stopped");
    AfterRun();
}

void TCodeFrame::Step()
{
    if (!eq->Paused())
        return;
    // The run stays paused, and the user is told why it cannot step.
    if (const std::string why = eq->WhyNoStep(); !why.empty()) {
        AddMessage(QString::fromStdString(why));
        return;
    }
    Resume([this] { eq->Step(); });
}

void TCodeFrame::Continue()
{
    if (!eq->Paused())
        return;
    // Said once a run: each Continue after it goes on the same way.
    if (const Tmodule *m = eq->PausedModule(); m != nullptr && !m->Compiled() && !changeSaid) {
        changeSaid = true;
        AddMessage(QStringLiteral("Module %1 changed while the run was paused: it goes on with the code as it was "
                                  "compiled; compile to run the new text")
                       .arg(QString::fromStdString(m->Name)));
    }
    Resume([this] { eq->Continue(); });
}

// On from a breakpoint stop, through the compiler's step or continue.
void TCodeFrame::Resume(const std::function<void()> &go)
{
    if (eq->Runtime.runstate != rs_bpstopped || eq->Running())
        return;
    stopAsked = false;
    // What the resumed run prints is this page's, whichever page ran last.
    const TPrintTargetScope printed(&output);
    Fdebugger.SetState(dsRunning);
    UpdateCommands();
    try {
        go();
        // The value of an expression that a breakpoint held, once its run ends.
        if (eq->Runtime.runstate == rs_idle && eq->ResultType != NTvoid && !stopAsked)
            output.push_back(eq->ResultString());
    } catch (const std::exception &e) {
        ReportRunError(e);
    }
    if (stopAsked)
        output.push_back("Stopped");
    AfterRun();
}

// A run-time error names the routine and line where it struck, and the
// caret goes there when the page shows that module.
void TCodeFrame::ReportRunError(const std::exception &e)
{
    const TCodePlace place = eq->ErrorPlace;
    const std::string where = PlaceText(place);
    output.push_back(where.empty() ? std::string(e.what()) : std::string(e.what()) + " " + where);
    eq->StopRun();
    if (place.Module != ActiveModule || place.Line < 0)
        return;
    const QTextBlock block = Syneditor->document()->findBlockByNumber(place.Line);
    if (!block.isValid())
        return;
    const QString text = block.text();
    const qsizetype first = text.indexOf(QRegularExpression(QStringLiteral("\\S")));
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + static_cast<int>(std::max<qsizetype>(first, 0)));
    cursor.setPosition(block.position() + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
    Syneditor->setTextCursor(cursor);
    Syneditor->setFocus();
}

void TCodeFrame::Stop()
{
    if (Fdebugger.State() == dsStopped)
        return;
    eq->StopRun();
    if (eq->Running()) {
        // The run's loop sees it at its next yield and ends there.
        stopAsked = true;
        return;
    }
    Fdebugger.Stop();
    AddMessage(QStringLiteral("Stopped"));
    AfterRun();
}

void TCodeFrame::ToggleBreakpoint(int line)
{
    eq->CurrentModule = ActiveModule;
    if (ActiveModule->lineinfo.size() < static_cast<std::size_t>(Syneditor->document()->blockCount()))
        ActiveModule->lineinfo.resize(static_cast<std::size_t>(Syneditor->document()->blockCount()));
    eq->ToggleBreakpoint(line);
    Fdebugger.ToggleBreakpoint(line);
}

void TCodeFrame::ShowSymbols()
{
    symbols->show();
    symbols->raise();
    symbols->Refresh();
}

void TCodeFrame::DoError(const std::string &err, int a, int b)
{
    if (!Compiling) {
        AddMessage(QString::fromStdString(err));
        return;
    }
    Compiling = false;
    // a and b span the token in bytes of the module's text (UTF-8, lines
    // joined by line feeds); the editor counts characters, so an Ω or a °
    // before the token must count once.
    const std::string &text = eq->Line;
    const auto characters = [&text](int position) {
        const auto bytes = static_cast<qsizetype>(std::clamp<std::size_t>(std::max(position - 1, 0), 0, text.size()));
        return static_cast<int>(QString::fromUtf8(text.data(), bytes).size());
    };
    const int first = characters(a);
    const int last = std::max(first, characters(b));
    const QTextDocument &doc = *Syneditor->document();
    const QTextBlock block = doc.findBlock(first);
    AddMessage(QStringLiteral("%1 at line %2 of module %3")
                   .arg(QString::fromStdString(err))
                   .arg(block.blockNumber() + 1)
                   .arg(QString::fromStdString(ActiveModule->Name)));
    QTextCursor cursor(Syneditor->document());
    cursor.setPosition(std::clamp(first, 0, doc.characterCount() - 1));
    cursor.setPosition(std::clamp(last, cursor.position(), doc.characterCount() - 1), QTextCursor::KeepAnchor);
    Syneditor->setTextCursor(cursor);
    Syneditor->setFocus();
}

// The line number the user sees is the editor's, from 1.
void TCodeFrame::DoBreakpoint(const std::string &Modname, int Line)
{
    // What the run printed before it stopped comes first.
    ShowOutput();
    AddMessage(QStringLiteral("Break in module %1 at line %2").arg(QString::fromStdString(Modname)).arg(Line + 1));
    Fdebugger.SetState(dsPaused);
    Fdebugger.SetCurrentLine(Line + 1);
    SetCurrentLine(Line + 1);
    gutter->update();
}

void TCodeFrame::DebuggerStateChange(TDebuggerState NewState)
{
    status->setText(NewState == dsRunning  ? QStringLiteral(" Program is running")
                    : NewState == dsPaused ? QStringLiteral(" Program is paused")
                                           : QStringLiteral(" Ready"));
}

void TCodeFrame::SetCurrentLine(int line)
{
    if (line == fCurrentLine)
        return;
    fCurrentLine = line;
    if (line > 0 && Syneditor->textCursor().blockNumber() + 1 != line) {
        QTextCursor cursor(Syneditor->document()->findBlockByNumber(line - 1));
        Syneditor->setTextCursor(cursor);
        Syneditor->ensureCursorVisible();
    }
    gutter->update();
}

// Lines inserted or deleted move the module's line information (and its
// breakpoints) with them.
void TCodeFrame::TextChange(int position, int removed, int added)
{
    (void)removed;
    (void)added;
    const int count = Syneditor->document()->blockCount();
    const int delta = count - lineCount;
    lineCount = count;
    if (settingText || ActiveModule == nullptr)
        return;
    if (ActiveModule->lineinfo.size() < static_cast<std::size_t>(count - std::max(delta, 0)))
        ActiveModule->lineinfo.resize(static_cast<std::size_t>(count - std::max(delta, 0)));
    const QTextBlock block = Syneditor->document()->findBlock(position);
    const int line = block.blockNumber() + 1;
    if (delta > 0) {
        // A break at the start of a line pushes that line down.
        const bool before = position == block.position();
        ActiveModule->LinesInserted(before ? line : line + 1, delta);
    } else if (delta < 0) {
        ActiveModule->LinesDeleted(line + 1, -delta);
    }
    eq->CurrentModule = ActiveModule;
    eq->TextChanged();
    gutter->update();
}
