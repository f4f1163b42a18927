/*
 * Builds the button row, the read-only fields and the error reporting that property dialogs are
 * made from. The constructor makes FButtons but puts it in no layout, so a derived dialog must add
 * it to its own, which also gives the buttons their parent. OK closes the dialog through accept,
 * while Help and F1 lead to the same topic.
 */
#include "datapages/DataFileDialog.h"

#include "platform/UserPrompt.h"
#include "ui/HelpTopics.h"
#include "ui/MessagePane.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TDataFileDialog::TDataFileDialog(QWidget *parent, const QString &caption, const QString &helpTopic)
    : QDialog(parent), FHelpTopic(helpTopic)
{
    setWindowTitle(caption);
    FButtons = new QHBoxLayout;
    FButtons->addStretch();
    OKButton = new QPushButton(QStringLiteral("OK"));
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    HelpButton = new QPushButton(QStringLiteral("Help"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // Otherwise Enter would press Help while it has the focus, instead of OK.
    HelpButton->setAutoDefault(false);
    FButtons->addWidget(OKButton);
    FButtons->addWidget(HelpButton);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(FHelpTopic); });
}

QLineEdit *TDataFileDialog::AddField(QFormLayout *form, const QString &label, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    // Cream, as every read-only field of these dialogs.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #fffbf0; }"));
    form->addRow(label, edit);
    return edit;
}

QPushButton *TDataFileDialog::AddButton(const QString &caption, const QString &objectName)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    // The row starts as stretch, OK, Help, so the first added button goes in at 3 - 2 = 1 and the
    // next at 2, in the order of the calls. OK and Help must stay the last two items.
    FButtons->insertWidget(FButtons->count() - 2, b);
    return b;
}

bool RunReporting(const std::function<void()> &command)
{
    // An exception must not leave a Qt slot, so it ends here; types not derived from
    // std::exception still pass through.
    try {
        command();
        return true;
    } catch (const std::exception &e) {
        const QString why = QString::fromUtf8(e.what());
        ::AddErrorLine(why);
        UserPrompt().Show(TPromptKind::Error, why);
        return false;
    }
}

void TDataFileDialog::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        HelpButton->click();
    QDialog::keyReleaseEvent(e);
}
