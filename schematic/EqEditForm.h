#pragma once
// The editor of a schematic's "Parameters" or "Equations" block ("<page>
// Parameters", "<page> Equations"). OK after an edit gives the block the
// editor's lines as one undo step and the netlist its parameters or
// equations from them; with no block yet a new one follows the pointer to be
// placed, and placing it gives the netlist its lines.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class TSchemFrame;
class TtextBlock;

class TEqEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TEqEditForm(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;

    // Fills the editor from the page's block of that kind and runs it; the
    // result is Cancel when nothing was typed.
    int Execute(TSchemFrame &page, bool isparam);
    // What showing the dialog does.
    void Load(TSchemFrame &page, bool isparam);
    // OK: false (nothing happens) when the text was not edited.
    bool Apply();

private:
    TSchemFrame *schem = nullptr;
    TtextBlock *Txt = nullptr;
    bool FIsParam = false;
    bool changed = false;
};

// The block's lines become the netlist's parameters ("Parameters") or
// equations (any other block), the element properties are bound again and
// the page's results are computed again.
void SetBlockLines(TSchemFrame &page, TtextBlock &block, const QStringList &lines);
