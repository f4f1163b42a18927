/*
 * Draws lamps by copying cells from one image that is painted once and shared. TLED's constructor
 * and destructor count the users of that image, and its setters pass through Changed, which queues
 * a repaint and tells the listener. Painting asks LEDCell for the cell and copies it over the
 * parent's colour. TLEDLabel reuses this, placing lamp and caption by rectangles it recomputes
 * when its size or alignment changes.
 */
#include "ui/LED.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>

namespace {

// Non-null exactly while StripUsers is above zero. The counters are plain ints, so lamps must be
// created and destroyed on one thread, as Qt requires of widgets anyway.
TLEDBitmap *StripInstance = nullptr;
int StripUsers = 0;
int StripLoads = 0;

// One lamp of the strip: a round body with a rim, bright with a glint when
// lit, dull when dark. Outside the round the cell stays clear.
void PaintLEDCell(QPainter &p, const QRect &cell, const QColor &body, bool lit)
{
    const QRectF bulb = QRectF(cell).adjusted(1, 1.5, -1, -1.5);
    QRadialGradient shade(bulb.center() - QPointF(1.5, 1.5), bulb.width() / 2);
    if (lit) {
        shade.setColorAt(0, body.lighter(170));
        shade.setColorAt(1, body);
    } else {
        shade.setColorAt(0, body.darker(180));
        shade.setColorAt(1, body.darker(300));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(body.darker(400), 1));
    p.setBrush(shade);
    p.drawEllipse(bulb);
    if (lit) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawEllipse(QRectF(bulb.left() + 2, bulb.top() + 2, 3, 3));
    }
}

} // namespace

// A disabled lamp shows the dark cell of row 3 whatever its state and colour. Otherwise the enum
// value is the row: lit yellow gives column 1, row 2.
QPoint LEDCell(bool lit, TLEDColor color, bool enabled)
{
    if (!enabled)
        return {0, 3};
    return {lit ? 1 : 0, int(color)};
}

// The alignment names the caption's side of the lamp. At 97 x 17, caRight puts the lamp at (0, 2)
// and the text at x 15, 82 wide; caLeft puts the lamp at x 85 and the text at 0. Lamp and text
// stay 3 pixels apart.
TLEDLabelLayout LayOutLEDLabel(TCaptionAlignment alignment, int width, int height)
{
    const int w = LEDCellWidth, h = LEDCellHeight;
    switch (alignment) {
    case caLeft:
        return {QRect(width - w, (height - h) / 2, w, h), QRect(0, 0, width - 15, height)};
    case caTop:
        return {QRect((width - w) / 2, height - h, w, h), QRect(0, 0, width, height - 16)};
    case caBottom:
        return {QRect((width - w) / 2, 0, w, h), QRect(0, 16, width, height - 16)};
    case caRight:
        break;
    }
    return {QRect(0, (height - h) / 2, w, h), QRect(15, 0, width - 15, height)};
}

// ---- TLEDBitmap

TLEDBitmap::TLEDBitmap() : FStrip(2 * LEDCellWidth, 4 * LEDCellHeight, QImage::Format_ARGB32_Premultiplied)
{
    FStrip.fill(Qt::transparent);
    QPainter p(&FStrip);
    // The first three rows must follow the order of TLEDColor, since LEDCell uses the enum value
    // as the row.
    const QColor rows[4] = {QColor(230, 30, 30), QColor(30, 200, 40), QColor(240, 210, 20), QColor(150, 150, 150)};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 2; ++col)
            PaintLEDCell(p, QRect(col * LEDCellWidth, row * LEDCellHeight, LEDCellWidth, LEDCellHeight), rows[row],
                         col == 1);
}

const TLEDBitmap *TLEDBitmap::Instance()
{
    return StripInstance;
}

int TLEDBitmap::LoadCount()
{
    return StripLoads;
}

void TLEDBitmap::Attach()
{
    if (StripUsers++ == 0) {
        StripInstance = new TLEDBitmap;
        ++StripLoads;
    }
}

void TLEDBitmap::Detach()
{
    if (--StripUsers == 0) {
        delete StripInstance;
        StripInstance = nullptr;
    }
}

// ---- TLED

TLED::TLED(QWidget *parent) : QWidget(parent)
{
    TLEDBitmap::Attach();
    // The lamp is one cell of the strip and keeps that size.
    setFixedSize(LEDCellWidth, LEDCellHeight);
    // Qt then skips erasing the background, so painting must cover the whole widget; DrawLED fills
    // its rectangle first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TLED::~TLED()
{
    TLEDBitmap::Detach();
}

void TLED::SetLit(bool lit)
{
    if (lit == FLit)
        return;
    FLit = lit;
    Changed();
}

void TLED::SetColor(TLEDColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    Changed();
}

bool TLED::ChangeState()
{
    SetLit(!FLit);
    return FLit;
}

TLEDColor TLED::ChangeColor()
{
    // Yellow is 2, so (2 + 1) % 3 wraps round to red.
    SetColor(TLEDColor((int(FColor) + 1) % 3));
    return FColor;
}

// update() only queues a repaint, so the handler runs before the new look is on screen.
void TLED::Changed()
{
    update();
    if (OnChangeState)
        OnChangeState(this);
}

void TLED::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange)
        Changed();
    QWidget::changeEvent(e);
}

QColor TLED::BackgroundColor() const
{
    const QWidget *from = parentWidget() ? parentWidget() : this;
    return from->palette().color(from->backgroundRole());
}

void TLED::DrawLED(QPainter &p, const QRect &lamp)
{
    const QPoint cell = LEDCell(FLit, FColor, isEnabled());
    p.fillRect(lamp, BackgroundColor());
    // Instance() is not null here, because a TLED holds its use of the strip from constructor to
    // destructor.
    p.drawImage(lamp.topLeft(), TLEDBitmap::Instance()->Strip(),
                QRect(cell.x() * LEDCellWidth, cell.y() * LEDCellHeight, LEDCellWidth, LEDCellHeight));
}

void TLED::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawLED(p, rect());
}

// ---- TLEDLabel

TLEDLabel::TLEDLabel(QWidget *parent) : TLED(parent)
{
    // TLED fixed the size at one cell. The limits must go before resize, which would otherwise be
    // held to 12 x 13.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(sizeHint());
    // Qt delays the resize event of a hidden widget until it is shown, so the rectangles are
    // computed here at once.
    LayOut();
}

void TLEDLabel::SetCaption(const QString &caption)
{
    FCaption = caption;
    update();
}

void TLEDLabel::SetAlignment(TCaptionAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    LayOut();
    update();
}

void TLEDLabel::SetTransparent(bool transparent)
{
    FTransparent = transparent;
    // A transparent label leaves pixels unpainted, so Qt must draw what lies behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    update();
}

void TLEDLabel::LayOut()
{
    FLayout = LayOutLEDLabel(FAlignment, width(), height());
}

void TLEDLabel::resizeEvent(QResizeEvent *e)
{
    TLED::resizeEvent(e);
    LayOut();
}

void TLEDLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!FTransparent)
        p.fillRect(rect(), BackgroundColor());
    DrawLED(p, FLayout.Lamp);
    DrawCaption(p);
}

void TLEDLabel::DrawCaption(QPainter &p)
{
    int flags = Qt::TextSingleLine;
    switch (FAlignment) {
    case caTop:
        flags |= Qt::AlignBottom | Qt::AlignHCenter;
        break;
    case caBottom:
        flags |= Qt::AlignTop | Qt::AlignHCenter;
        break;
    default:
        flags |= Qt::AlignLeft | Qt::AlignVCenter;
    }
    const QString text = FCaption.left(255);
    p.setFont(font());
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Light));
        // The light copy, one pixel right and down, goes first so that the dark text lies over it
        // and looks engraved.
        p.drawText(FLayout.Text.translated(1, 1), flags, text);
        p.setPen(palette().color(QPalette::Dark));
    } else {
        p.setPen(palette().color(QPalette::WindowText));
    }
    p.drawText(FLayout.Text, flags, text);
}
