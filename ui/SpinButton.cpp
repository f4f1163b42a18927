/*
 * Stacks two auto-repeating arrow buttons that call OnUpClick and OnDownClick, looked up at each
 * click, so handlers may be set or replaced later.
 */
#include "ui/SpinButton.h"

#include <QToolButton>

TSpinButton::TSpinButton(QWidget *parent) : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    for (QToolButton *b : {FUp, FDown}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setIconSize(QSize(7, 5));
    }
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    connect(FUp, &QToolButton::clicked, this, [this] {
        if (OnUpClick)
            OnUpClick();
    });
    connect(FDown, &QToolButton::clicked, this, [this] {
        if (OnDownClick)
            OnDownClick();
    });
    resize(15, 17);
}

void TSpinButton::resizeEvent(QResizeEvent *)
{
    // The lower button takes the odd pixel: a height of 17 splits into 8 and 9.
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    FDown->setGeometry(0, half, width(), height() - half);
}
