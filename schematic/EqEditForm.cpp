/*
 * Edits the lines of a page's Parameters or Equations block in a modal dialog. Load looks up the
 * block and fills the editor, and Apply either changes that block or hands a new one to the page's
 * tools for placing. Changes to an existing block, undo and redo included, all go through
 * SetBlockLines, so that the block's text, the netlist and the drawing stay in step.
 */
#include "schematic/EqEditForm.h"

#include "schematic/SchemFrame.h"
#include "simulator/NetList.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/UnwrappedLines.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

bool IsParameters(const TtextBlock &block)
{
    return block.Name.compare(QLatin1String("Parameters"), Qt::CaseInsensitive) == 0;
}

// A block's text before and after an edit.
class TBlockTextUndo final : public TUndo {
public:
    // Copies the block's present text as the state to go back to, so the record has to be made
    // before the text changes. Page and block are held by reference and must outlive the record.
    TBlockTextUndo(TSchemFrame &page, TtextBlock &block, QStringList after)
        : FPage(page), FBlock(block), FBefore(block.Text), FAfter(std::move(after))
    {
    }
    void Undo() override { SetBlockLines(FPage, FBlock, FBefore); }
    void Redo() override { SetBlockLines(FPage, FBlock, FAfter); }
    // Matches by address, so the record can be recognised as belonging to this very block.
    bool RefersTo(const void *Item) const override { return Item == &FBlock; }

private:
    TSchemFrame &FPage;
    TtextBlock &FBlock;
    QStringList FBefore;
    QStringList FAfter;
};

} // namespace

void SetBlockLines(TSchemFrame &page, TtextBlock &block, const QStringList &lines)
{
    // The order matters: the netlist needs the new lines before variables are resolved against
    // them, and the page is told of the change only after that.
    block.Text = lines;
    if (IsParameters(block))
        page.Doc().Netlist()->SetParameters(lines);
    else
        page.Doc().SetEquationText(lines);
    page.Doc().ResolveVariables();
    page.Diagram1DataChanged();
    page.Diagram().Repaint();
}

TEqEditForm::TEqEditForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EqEditForm"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    ShowLinesUnwrapped(*Memo1);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    layout->addWidget(buttons);
    // OK without an edit closes the dialog as Rejected, because Apply then returns false.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(Apply() ? Accepted : Rejected); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\SchematicEquations.htm")); });
    // Filling the editor from code fires this signal as well, which is why Load clears the flag
    // after setting the text.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { changed = true; });
    resize(420, 320);
}

int TEqEditForm::Execute(TSchemFrame &page, bool isparam)
{
    Load(page, isparam);
    return ExecModal(*this);
}

void TEqEditForm::Load(TSchemFrame &page, bool isparam)
{
    schem = &page;
    FIsParam = isparam;
    const QString kind = isparam ? QStringLiteral("Parameters") : QStringLiteral("Equations");
    setWindowTitle(page.Caption() + " " + kind);
    // Null when the page has no such block; Apply then creates one. The pointer is borrowed from
    // the diagram.
    Txt = dynamic_cast<TtextBlock *>(page.Diagram().FindItemX(kind));
    Memo1->setPlainText(Txt ? Txt->Text.join(u'\n') : QString());
    changed = false;
}

bool TEqEditForm::Apply()
{
    if (!changed || !schem)
        return false;
    QStringList lines = Memo1->toPlainText().split(u'\n');
    // Only blank lines at the end go; those between other lines stay. An editor holding nothing
    // but blanks gives an empty list.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    TDiagramModel &D = schem->Diagram();
    if (Txt) {
        // Recorded first, while the block still holds its old text.
        D.UndoBuffer().Record<TBlockTextUndo>(*schem, *Txt, lines);
        SetBlockLines(*schem, *Txt, lines);
        return true;
    }
    // Placing the block gives the netlist its lines (the page hears of it placed).
    auto block = std::make_unique<TtextBlock>(&D);
    block->Name = FIsParam ? QStringLiteral("Parameters") : QStringLiteral("Equations");
    block->Text = lines;
    // Ownership passes to the page's tools here, so the block must not be touched afterwards.
    schem->Tools().PlaceTextBlock(std::move(block));
    return true;
}

int TSchemFrame::EditEquations(bool Parameters)
{
    TEqEditForm dialog(this);
    return dialog.Execute(*this, Parameters);
}
