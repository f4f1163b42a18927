#include "shell/DialogPrompt.h"

#include "shell/ModalDialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

QMessageBox::Icon IconOf(TPromptKind kind)
{
    switch (kind) {
    case TPromptKind::Information:
        return QMessageBox::Information;
    case TPromptKind::Warning:
        return QMessageBox::Warning;
    case TPromptKind::Error:
        return QMessageBox::Critical;
    case TPromptKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The filter as the dialogs of the program write it ("Text|*.txt|All|*.*") in Qt's form.
QString QtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList rows;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        rows << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return rows.isEmpty() ? filter : rows.join(QStringLiteral(";;"));
}

} // namespace

TPromptButton TDialogPrompt::Ask(TPromptKind kind, const QString &text, unsigned buttons)
{
    const std::pair<TPromptButton, QMessageBox::StandardButton> map[] = {
        {pbOk, QMessageBox::Ok},       {pbCancel, QMessageBox::Cancel}, {pbYes, QMessageBox::Yes},
        {pbNo, QMessageBox::No},       {pbIgnore, QMessageBox::Ignore}, {pbAbort, QMessageBox::Abort},
        {pbRetry, QMessageBox::Retry}};
    QMessageBox box(IconOf(kind), QStringLiteral("Trellin3"), text, QMessageBox::NoButton, FParent);
    for (auto [b, qb] : map)
        if (buttons & b)
            box.addButton(qb);
    ExecModal(box);
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (auto [b, qb] : map)
        if (qb == chosen)
            return b;
    return (buttons & pbCancel) ? pbCancel : (buttons & pbNo) ? pbNo : pbOk;
}

void TDialogPrompt::Show(TPromptKind kind, const QString &text)
{
    QMessageBox box(IconOf(kind), QStringLiteral("Trellin3"), text, QMessageBox::Ok, FParent);
    ExecModal(box);
}

QString TDialogPrompt::AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested)
{
    return QFileDialog::getSaveFileName(FParent, caption, suggested, QtFilter(filter));
}

QString TDialogPrompt::AskOpenFileName(const QString &caption, const QString &filter)
{
    return QFileDialog::getOpenFileName(FParent, caption, QString(), QtFilter(filter));
}
