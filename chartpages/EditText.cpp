/*
 * Two modal dialogs that edit lines of text in a plain-text memo and hand them back only after OK.
 * The lines are joined with newlines on the way in and split at them on the way out. For a chart
 * text box, one Execute passes copies of the text and font to the other, then compares them with
 * the item and writes back only a real difference. The comments dialog edits the list inside the
 * page's chart model and relies on the memo's own modified flag instead of a comparison.
 */
#include "chartpages/EditText.h"

#include "chartpages/ChartFrame.h"
#include "charts/ArbText.h"
#include "charts/ChartModel.h"
#include "charts/ChartUndo.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"
#include "ui/UnwrappedLines.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEditTextForm::TEditTextForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Text box properties");
    auto *layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    ShowLinesUnwrapped(*Memo);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    // ActionRole neither accepts nor rejects, so the font can be changed several times before OK
    // or Cancel.
    auto *font = buttons->addButton("Font", QDialogButtonBox::ActionRole);
    connect(font, &QPushButton::clicked, this, &TEditTextForm::FontClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpTopic(FHelp); });
    layout->addWidget(buttons);
    resize(360, 220);
}

// Both references are input and output, and stay untouched unless the user presses OK. The memo's
// font holds the pending choice, so Cancel drops a font picked meanwhile.
int TEditTextForm::Execute(QStringList &lines, QFont &font, const QString &helpTopic)
{
    FHelp = helpTopic;
    FItemFont = font;
    Memo->setFont(font);
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    const int result = ExecModal(*this);
    if (result == QDialog::Accepted) {
        font = Memo->font();
        lines = Memo->toPlainText().split(QLatin1Char('\n'));
    }
    return result;
}

int TEditTextForm::Execute(TArbtext *item, TChartModel *chart)
{
    if (!item)
        return QDialog::Rejected;
    QStringList lines = item->Text;
    QFont font = item->Font;
    const int result = Execute(lines, font, QStringLiteral("html\\Arb_text.htm"));
    // Pressing OK with nothing altered must leave no undo step and no changed mark, yet the caller
    // still gets Accepted.
    if (result == QDialog::Accepted && (lines != item->Text || font != item->Font)) {
        // A text still being placed is not in the chart yet: nothing to record.
        bool inChart = false;
        for (int k = 0; chart && k < chart->TextCount(); ++k)
            inChart = inChart || chart->GetText(k) == item;
        // Recorded before the two assignments below, while the item still has its old lines and
        // font.
        if (inChart && chart->CanRecordUndo())
            chart->UndoBuffer()->Record<TmoveTextUndo>(*chart, item);
        item->Text = lines;
        item->Font = font;
        if (chart)
            chart->SetDataChanged();
    }
    return result;
}

void TEditTextForm::SetMemoFont(const QFont &font) { Memo->setFont(font); }

void TEditTextForm::FontClick()
{
    // The dialog starts from the item's font, not from the memo's.
    QFontDialog dialog(FItemFont, this);
    if (ExecModal(dialog) == QDialog::Accepted)
        SetMemoFont(dialog.selectedFont());
}

void TEditTextForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(FHelp);
        return;
    }
    QDialog::keyReleaseEvent(e);
}

TCommentsForm::TCommentsForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("File Comments");
    auto *layout = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    ShowLinesUnwrapped(*Memo);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShowHelpTopic(QStringLiteral("html\\Comments.htm")); });
    layout->addWidget(buttons);
    resize(420, 260);
}

// With no page given, the cast yields null when the active page is of another kind, and the dialog
// is then not shown.
int TCommentsForm::Execute(TChartFrame *page)
{
    if (!page)
        page = qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
    if (!page)
        return QDialog::Rejected;
    // A reference into the model, so the assignment after OK changes the chart's own list.
    QStringList &comments = page->Model().Comments;
    Memo->clear();
    Memo->setPlainText(comments.join(QLatin1Char('\n')));
    // From here on the flag stands for the user's edits alone; filling the memo must not count as
    // one.
    Memo->document()->setModified(false);
    const int result = ExecModal(*this);
    if (result == QDialog::Accepted && Memo->document()->isModified()) {
        const QString text = Memo->toPlainText();
        // Splitting an empty string gives a list of one empty line, so a cleared memo is turned
        // into an empty list explicitly.
        comments = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        page->Model().DataChanged = true;
        page->DataChanged = true;
        emit page->EditStateChanged();
    }
    return result;
}
