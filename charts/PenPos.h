#pragma once
// Line drawing with a current position, as the charts' curve algorithms are
// stated: move to a point, then draw lines on from the last one.

#include <QPainter>
#include <QPoint>

class TPenPos {
public:
    explicit TPenPos(QPainter &painter) : p(painter) {}
    void MoveTo(int x, int y) { pos = QPoint(x, y); }
    void LineTo(int x, int y)
    {
        p.drawLine(pos, QPoint(x, y));
        pos = QPoint(x, y);
    }
    QPoint pos;

private:
    QPainter &p;
};
