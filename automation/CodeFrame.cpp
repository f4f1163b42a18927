#include "automation/CodeFrame.h"

#include "analysis/EAbort.h"
#include "numeric/Errors.h"
#include "scriptlang/QeltBuiltins.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace qelt;

int GutterGlyph(const Tlineinfo &info)
{
    const bool bp = info.Breakpoint != nullptr;
    if (info.Currentline)
        return bp ? 2 : 1;
    if (info.Address != nullptr)
        return bp ? 3 : 0;
    return bp ? 4 : -1;
}

QString BareFileName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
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
    Varlist->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Symbol Type"), QStringLiteral("Value Type")});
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
    });
    resize(300, 400);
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
}

// ---- Gutter.

class TCodeGutter : public QWidget {
public:
    explicit TCodeGutter(TCodeFrame &page) : QWidget(page.Syneditor), frame(page) {}
    QSize sizeHint() const override { return {Width, 0}; }
    static constexpr int Width = 30;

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
    for (QTextBlock block = ed->FirstVisibleBlock(); block.isValid(); block = block.next()) {
        const double top = ed->BlockTop(block);
        if (top > event->rect().bottom())
            break;
        const int line = block.blockNumber() + 1;
        const int glyph = m != nullptr ? GutterGlyph(m->getlineinfo(line - 1)) : -1;
        const int h = ed->fontMetrics().height();
        const QRect box(4, static_cast<int>(top) + (h - 14) / 2, 14, 14);
        if (glyph >= 0)
            PaintGlyph(p, glyph, box);
    }
}

void TCodeGutter::mousePressEvent(QMouseEvent *event)
{
    const QTextCursor cursor = frame.Syneditor->cursorForPosition(QPoint(0, event->pos().y()));
    frame.ToggleBreakpoint(cursor.blockNumber() + 1);
}

// ---- The page.

TCodeFrame::TCodeFrame(QWidget *parent, const QString &Aname)
    : TPageFrame(ptcode, parent), Mname(Aname), Syneditor(new TScriptEditor), command(new QLineEdit),
      messages(new QListWidget), status(new QLabel), eq(std::make_unique<TQeltparser>()),
      symbols(std::make_unique<TSymbolForm>())
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    Syneditor->setFont(font);
    Syneditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    Syneditor->setTabStopDistance(Syneditor->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 2);
    gutter = new TCodeGutter(*this);
    Syneditor->SetGutterWidth(TCodeGutter::Width);

    auto *bar = new QToolBar;
    compileAction = bar->addAction(QStringLiteral("Compile"), this, [this] { Compile(); });
    command->setPlaceholderText(QStringLiteral("Immediate command, e.g. count(10) or x := 2 + 3"));
    bar->addWidget(command);
    runAction = bar->addAction(QStringLiteral("Run"), this, [this] { RunCommand(command->text()); });
    stepAction = bar->addAction(QStringLiteral("Step"), this, [this] { Step(); });
    continueAction = bar->addAction(QStringLiteral("Continue"), this, [this] { Continue(); });
    stopAction = bar->addAction(QStringLiteral("Stop"), this, [this] { Stop(); });
    bar->addAction(QStringLiteral("Symbols"), this, [this] { ShowSymbols(); });
    connect(command, &QLineEdit::returnPressed, this, [this] { RunCommand(command->text()); });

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
    eq->OnYield = [] { QApplication::processEvents(); };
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
    connect(Syneditor->document(), &QTextDocument::contentsChange, this, &TCodeFrame::TextChange);
    DebuggerStateChange(dsStopped);
    UpdateCommands();
}

TCodeFrame::~TCodeFrame()
{
    if (PrintTarget() == &output)
        SetPrintTarget(nullptr);
}

void TCodeFrame::resizeEvent(QResizeEvent *event)
{
    TPageFrame::resizeEvent(event);
    const QRect r = Syneditor->contentsRect();
    gutter->setGeometry(r.left(), r.top(), TCodeGutter::Width, r.height());
}

bool TCodeFrame::CanCut() const
{
    return Syneditor->textCursor().hasSelection();
}

bool TCodeFrame::Openfile(const QString &fn)
{
    Tmodule *m = eq->Loadfile(fn.toStdString());
    if (m == nullptr) {
        AddMessage(QStringLiteral("\"%1\" could not be read.").arg(fn));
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
    Filename = fn;
    Mname = BareFileName(fn);
    SetCaption(Mname);
    gutter->update();
    return true;
}

QStringList TCodeFrame::Messages() const
{
    QStringList lines;
    for (int k = 0; k < messages->count(); ++k)
        lines << messages->item(k)->text();
    return lines;
}

QString TCodeFrame::StatusText() const
{
    return status->text();
}

void TCodeFrame::AddMessage(const QString &text)
{
    messages->addItem(text);
    messages->scrollToBottom();
}

// Printed lines and command output join the messages.
void TCodeFrame::AfterRun()
{
    for (const std::string &s : output)
        AddMessage(QString::fromStdString(s));
    output.clear();
    const bool paused = eq->Runtime.runstate == rs_bpstopped;
    if (!paused) {
        Fdebugger.SetState(dsStopped);
    }
    UpdateCommands();
    gutter->update();
}

void TCodeFrame::UpdateCommands()
{
    const bool running = eq->Running();
    const bool paused = !running && eq->Runtime.runstate == rs_bpstopped;
    compileAction->setEnabled(!running);
    runAction->setEnabled(!running && !paused);
    command->setEnabled(!running && !paused);
    stepAction->setEnabled(paused);
    continueAction->setEnabled(paused);
    stopAction->setEnabled(running || paused);
}

bool TCodeFrame::Compile()
{
    if (eq->Running())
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
    if (eq->Running() || eq->Runtime.runstate == rs_bpstopped || line.trimmed().isEmpty())
        return;
    if (!ActiveModule->Compiled() && !Compile())
        return;
    SetPrintTarget(&output);
    AddMessage(QStringLiteral("> ") + line);
    eq->ResultType = NTvoid;
    Fdebugger.SetState(dsRunning);
    UpdateCommands();
    try {
        eq->Command(line.toStdString(), nullptr);
        if (eq->Runtime.runstate == rs_idle && eq->ResultType != NTvoid)
            output.push_back(eq->ResultString());
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ReportRunError(e);
    }
    AfterRun();
}

void TCodeFrame::Step()
{
    Resume([this] { eq->Step(); });
}

void TCodeFrame::Continue()
{
    Resume([this] { eq->Continue(); });
}

// On from a breakpoint stop, through the compiler's step or continue.
void TCodeFrame::Resume(const std::function<void()> &go)
{
    if (eq->Runtime.runstate != rs_bpstopped || eq->Running())
        return;
    Fdebugger.SetState(dsRunning);
    UpdateCommands();
    try {
        go();
    } catch (const std::exception &e) {
        ReportRunError(e);
    }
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
    eq->StopRun();
    if (!eq->Running()) {
        Fdebugger.Stop();
        AfterRun();
    }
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
    AddMessage(QString::fromStdString(err));
    if (Compiling) {
        // a and b span the token in the module's lines joined by line feeds,
        // as the editor's text is.
        QTextCursor cursor(Syneditor->document());
        cursor.setPosition(std::max(a - 1, 0));
        cursor.setPosition(std::clamp(b - 1, a - 1, static_cast<int>(Syneditor->document()->characterCount()) - 1),
                           QTextCursor::KeepAnchor);
        Syneditor->setTextCursor(cursor);
        Syneditor->setFocus();
    }
    Compiling = false;
}

// The line number the user sees is the editor's, from 1.
void TCodeFrame::DoBreakpoint(const std::string &Modname, int Line)
{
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
