#pragma once
// Small lamps: TLED is a red, green or yellow lamp, lit or dark, taken from
// one picture strip that every lamp shares; TLEDLabel is the same lamp with a
// caption beside, above or below it. Instrument windows set the colour to
// report a state.

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

enum TLEDColor { lcRed, lcGreen, lcYellow };
enum TCaptionAlignment { caLeft, caRight, caTop, caBottom };

// The strip holds cells of 12 x 13: two columns (dark, lit) and four rows
// (red, green, yellow, disabled).
constexpr int LEDCellWidth = 12;
constexpr int LEDCellHeight = 13;

// The strip cell a lamp shows: x the column, y the row.
QPoint LEDCell(bool lit, TLEDColor color, bool enabled);

// Where a captioned lamp puts its lamp and its text in a W x H control.
struct TLEDLabelLayout {
    QRect Lamp;
    QRect Text;
};
TLEDLabelLayout LayOutLEDLabel(TCaptionAlignment alignment, int width, int height);

// The picture strip, made when the first lamp is created and freed with the
// last one.
class TLEDBitmap {
public:
    // The strip while any lamp exists, else nullptr.
    static const TLEDBitmap *Instance();
    // How often the strip has been made since the program started.
    static int LoadCount();

    const QImage &Strip() const { return FStrip; }

private:
    friend class TLED;
    TLEDBitmap();
    static void Attach();
    static void Detach();
    QImage FStrip;
};

class TLED : public QWidget {
    Q_OBJECT
public:
    explicit TLED(QWidget *parent = nullptr);
    ~TLED() override;

    bool Lit() const { return FLit; }
    void SetLit(bool lit);
    TLEDColor Color() const { return FColor; }
    void SetColor(TLEDColor color);

    // Toggles Lit and returns the new state.
    bool ChangeState();
    // Steps red, green, yellow, red and returns the new colour.
    TLEDColor ChangeColor();

    QSize sizeHint() const override { return {LEDCellWidth, LEDCellHeight}; }

    // Fires when the state, the colour or the enabled state changes.
    std::function<void(QObject *Sender)> OnChangeState;

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    // The lamp's background: the parent's colour where the strip is clear.
    QColor BackgroundColor() const;
    virtual void DrawLED(QPainter &p, const QRect &lamp);
    void Changed();

private:
    bool FLit = false;
    TLEDColor FColor = lcRed;
};

class TLEDLabel : public TLED {
    Q_OBJECT
public:
    explicit TLEDLabel(QWidget *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    TCaptionAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TCaptionAlignment alignment);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);

    QSize sizeHint() const override { return {97, 17}; }
    QRect LampRect() const { return FLayout.Lamp; }
    QRect TextRect() const { return FLayout.Text; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    virtual void DrawCaption(QPainter &p);

private:
    void LayOut();

    QString FCaption;
    TCaptionAlignment FAlignment = caRight;
    bool FTransparent = false;
    TLEDLabelLayout FLayout;
};
