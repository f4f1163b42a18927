/*
 * Reports user input by filtering the events of the objects it is installed on, and passes each
 * one on to the base class afterwards.
 */
#include "ui/UserInputWatch.h"

#include <QEvent>

#include <utility>

TUserInputWatch::TUserInputWatch(QObject *parent, std::function<void()> onInput)
    : QObject(parent), FOnInput(std::move(onInput))
{
}

bool TUserInputWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // One key stroke can arrive as ShortcutOverride and then KeyPress, so FOnInput may run more
    // than once for it.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        FOnInput();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
