/*
 * Paints a frameless splash window of fixed size wholly in code: each paint lays down the
 * gradient, then the chart, the text and the border, later layers over earlier ones.
 */
#include "shell/SplashForm.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TSplashForm::TSplashForm() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(593, 332);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

QString TSplashForm::Version() const
{
    return QStringLiteral("Version...3.53");
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0x0F, 0x2A, 0x4A));
    g.setColorAt(1, QColor(0x2E, 0x6D, 0xB4));
    p.fillRect(rect(), g);
    // A faint Smith chart as the background picture.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.2));
    const QPointF c(width() - 150, height() / 2.0);
    const double r = 120;
    p.drawEllipse(c, r, r);
    // Each circle touches the outer one at its right end, as the centre's shift and the radius add
    // up to r: k = 0.5 gives 40 + 80 = 120.
    for (double k : {0.25, 0.5, 0.75})
        p.drawEllipse(QPointF(c.x() + r * k / (1 + k), c.y()), r / (1 + k), r / (1 + k));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.setPen(Qt::white);
    QFont f = font();
    // Sizes in pixels keep the text in step with the fixed rectangles at any font resolution.
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(40, 90, 360, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Trellin3"));
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(42, 150, 360, 24), Qt::AlignLeft, QStringLiteral("RF and microwave network analysis"));
    const QString v = Version();
    const int w = p.fontMetrics().horizontalAdvance(v);
    p.drawText(QPoint(width() / 2 - w / 2 - 20, height() - 30), v);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    // The pen straddles the window's edge, so about half its width shows.
    p.drawRect(rect());
}
