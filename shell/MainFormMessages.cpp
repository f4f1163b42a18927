// The message pane (Messages, Errors and Output lists under a tab strip) and
// the status bar; ui/MessagePane.h's routines reach them through the shell
// services.
#include "shell/MainForm.h"

#include "ui/MessageMemo.h"
#include "ui/MessagePane.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>

// Keeps three text lists, indexed 0 to 2, that share one pane, and shows the one whose header tab
// is selected. A list's memo is made on first use, so the adding routines go through Memo(), while
// reading and clearing test FMemos for null and create nothing. The status half writes to the
// labels in FPanels, and pane visibility is kept in step with checkable View actions.
TMessageMemo *TMainForm::Memo(int list)
{
    if (!FMemos[list]) {
        static const char *const names[] = {"MessWin", "ErrorWin", "OutputWin"};
        auto *memo = new TMessageMemo(FMessagePane);
        memo->setObjectName(QString::fromLatin1(names[list]));
        memo->setVisible(list == FMessageHeader->TabIndex());
        FMessagePane->layout()->addWidget(memo);
        FMemos[list] = memo;
    }
    return FMemos[list];
}

// The caption is rebuilt after the line goes in, so its number is the memo's block count with the
// new line included.
void TMainForm::AddLine(int list, const QString &text)
{
    static const char *const captions[] = {" Messages(", " Errors(", " Output("};
    TMessageMemo *memo = Memo(list);
    memo->AddLine(text);
    FMessageHeader->SetTabText(list, QString::fromLatin1(captions[list]) + QString::number(memo->blockCount())
                                         + QStringLiteral(") "));
}

// A list that has had no memo made yet reads as empty.
QStringList TMainForm::MessageLines(int list) const
{
    return FMemos[list] ? FMemos[list]->Lines() : QStringList();
}

void TMainForm::AddMessageLine(const QString &text)
{
    AddLine(0, text);
}

void TMainForm::AddErrorLine(const QString &text)
{
    AddLine(1, text);
    // An error is seen: the pane shows, with the Errors list in front.
    SetMessagePaneVisible(true);
    if (FMessageHeader->TabIndex() != 1)
        FMessageHeader->SetTabIndex(1);
}

void TMainForm::AddOutputLine(const QString &text)
{
    AddLine(2, text);
}

// Setting the tabs afresh also drops the counts that AddLine put in the captions.
void TMainForm::ClearMessagePane()
{
    for (TMessageMemo *m : FMemos)
        if (m)
            m->clear();
    FMessageHeader->SetTabs({QStringLiteral(" Messages "), QStringLiteral(" Errors "), QStringLiteral(" Output ")});
}

void TMainForm::ClearOutputPane()
{
    if (FMemos[2])
        FMemos[2]->clear();
}

// Only the list coming to the front may be created here; the others are hidden if they exist.
void TMainForm::MessageHeaderchange()
{
    const int shown = FMessageHeader->TabIndex();
    for (int i = 0; i < 3; ++i)
        if (FMemos[i] || i == shown)
            Memo(i)->setVisible(i == shown);
}

void TMainForm::MessageHeaderBorderIconClick(int icon)
{
    if (icon == 0) {
        SetMessagePaneVisible(false);
    } else if (icon == 1) {
        // Shrinks the pane to its header and gives the rest to the part above, keeping the total:
        // sizes 500 and 150 with a header of 24 become 626 and 24.
        QList<int> sizes = FMsgSplitter->sizes();
        const int total = sizes[0] + sizes[1];
        sizes[1] = FMessageHeader->height();
        sizes[0] = total - sizes[1];
        FMsgSplitter->setSizes(sizes);
    }
}

// Answers from the action's check mark, not the widget, so visibility should change through
// SetMessagePaneVisible, which sets both.
bool TMainForm::MessagePaneVisible() const
{
    return Action("View/Message Pane")->isChecked();
}

void TMainForm::SetMessagePaneVisible(bool visible)
{
    Action("View/Message Pane")->setChecked(visible);
    FMessagePane->setVisible(visible);
}

bool TMainForm::ProjectPaneVisible() const
{
    return Action("View/Project Pane")->isChecked();
}

void TMainForm::SetProjectPaneVisible(bool visible)
{
    Action("View/Project Pane")->setChecked(visible);
    FProjectPane->setVisible(visible);
}

// A panel number out of range is ignored, and StatusText returns an empty string for one.
void TMainForm::Status(int panel, const QString &text)
{
    if (panel >= 0 && panel < int(FPanels.size()))
        FPanels[panel]->setText(text);
}

QString TMainForm::StatusText(int panel) const
{
    return panel >= 0 && panel < int(FPanels.size()) ? FPanels[panel]->text() : QString();
}

void TMainForm::SetColpanel(const QColor &c)
{
    FColpanel = c;
    QPalette pal = FPanels[1]->palette();
    pal.setColor(QPalette::Window, c);
    FPanels[1]->setPalette(pal);
}

// Panel 1 gets the default button colour back but keeps its text; panels 5 and 6 are left to
// ClearReadouts, which RefreshPageState calls when the active page changes.
void TMainForm::ClearStatus()
{
    SetColpanel(QApplication::palette().color(QPalette::Button));
    for (int i : {0, 2, 3, 4})
        FPanels[i]->clear();
}

void TMainForm::ClearReadouts()
{
    ClearStatus();
    for (int i : {5, 6})
        FPanels[i]->clear();
}
