/*
 * Small helpers for command menus, one deriving object names from captions, the other building a
 * menu button.
 */
#include "ui/CommandRows.h"

#include <QToolButton>

QString CommandName(const char *caption)
{
    return QString::fromLatin1(caption).remove(u' ');
}

QToolButton *CommandButton(QMenu *menu, const QString &text, const QString &name)
{
    // Created without a parent, so the caller must give it one; setMenu does not take over the
    // menu.
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}
