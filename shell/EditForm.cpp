#include "shell/EditForm.h"

#include "data/Dataset.h"
#include "ui/ModalDialog.h"
#include "ui/UnwrappedLines.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TEditForm::TEditForm(QWidget *parent) : QDialog(parent), Memo1(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("Edit"));
    resize(640, 480);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    ShowLinesUnwrapped(*Memo1);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!FData)
            return;
        FChanged = true;
        FData->changed = true;
    });
}

bool TEditForm::Execute(Tdataset &dataset)
{
    FData = nullptr;
    Memo1->setPlainText(dataset.text.Text());
    setWindowTitle(dataset.Name);
    FChanged = false;
    FData = &dataset;
    ExecModal(*this);
    FData = nullptr;
    if (FChanged)
        dataset.SetText(Memo1->toPlainText().split(QLatin1Char('\n')));
    return FChanged;
}
