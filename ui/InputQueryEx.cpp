/*
 * Builds a modal one-line text prompt from plain widgets, sized from the font, and hands the text
 * back through value only when the dialog is accepted.
 */
#include "ui/InputQueryEx.h"

#include "ui/ModalDialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool InputQueryEx(const QString &caption, const QString &prompt, QString &value, int left, int top)
{
    QDialog box;
    box.setObjectName(QStringLiteral("InputQueryEx"));
    box.setWindowTitle(caption);
    // Sizes in dialog units: a quarter of the average character width, an eighth of its height.
    const QFontMetrics fm(box.font());
    const int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int cy = fm.height();
    // Gives a * b / c rounded to the nearest integer for the non-negative values used here. With
    // cx 6 the box is (180 * 6 + 2) / 4 = 270 pixels wide.
    auto mul = [](int a, int b, int c) { return (a * b + c / 2) / c; };
    box.setFixedSize(mul(180, cx, 4), mul(63, cy, 8));
    box.move(left, top);
    auto *label = new QLabel(prompt, &box);
    label->move(mul(8, cx, 4), mul(8, cy, 8));
    label->adjustSize();
    auto *edit = new QLineEdit(value, &box);
    edit->setObjectName(QStringLiteral("Edit"));
    // A longer value is cut to 255 characters here. Selecting comes afterwards, because such a cut
    // drops the selection.
    edit->setMaxLength(255);
    edit->setGeometry(label->x(), mul(19, cy, 8), mul(164, cx, 4), edit->sizeHint().height());
    edit->selectAll();
    auto *ok = new QPushButton(QStringLiteral("OK"), &box);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), &box);
    ok->setGeometry(mul(38, cx, 4), mul(41, cy, 8), mul(50, cx, 4), mul(14, cy, 8));
    cancel->setGeometry(mul(92, cx, 4), mul(41, cy, 8), mul(50, cx, 4), mul(14, cy, 8));
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    edit->setFocus();
    // Any end but acceptance returns before value is written.
    if (ExecModal(box) != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}
