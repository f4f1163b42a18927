#include "ui/WindowTitle.h"

#include <QFontMetrics>
#include <QWidget>

int WidthForTitle(const QWidget &window)
{
    // The icon and the close, maximise and minimise buttons of a title bar.
    constexpr int ButtonsWidth = 140;
    QFont font = window.font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window.windowTitle()) + ButtonsWidth;
}
