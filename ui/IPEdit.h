#pragma once
// TIPEdit enters an IPv4 address as four decimal fields separated by points
// (the instrument scan's "IP range" uses two). It reads and writes as dotted
// text or as one 32-bit number with field 0 in the top byte. Each field is a
// TIPByteEdit: digits only, a point moves on to the next field, and leaving a
// field keeps its number modulo 256.

#include <QFrame>
#include <QLineEdit>

#include <functional>

class QLabel;
class TIPEdit;

class TIPByteEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TIPByteEdit(QWidget *parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }
    // The address edit that owns the field; nullptr for a field on its own.
    TIPEdit *ParentPanel = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

class TIPEdit : public QFrame {
    Q_OBJECT
public:
    explicit TIPEdit(QWidget *parent = nullptr);

    // The four field texts joined by ".".
    QString Text() const;
    // Sets the fields from dotted text, leniently (see IPTextFields).
    void SetText(const QString &text);
    // Raises EConvertError when a field holds no whole number.
    quint32 Value() const;
    void SetValue(quint32 value);

    TIPByteEdit *Field(int i) const { return FFields[i]; }
    QLabel *Dot(int i) const { return FDots[i]; }

    // Places the fields; a panel too small for four "000" fields grows first
    // (and is laid out again by the resize that follows).
    void LayOut();

    std::function<void(QObject *Sender)> OnChange;
    std::function<void(QObject *Sender)> OnEnter;
    std::function<void(QObject *Sender)> OnClick;
    std::function<void(QObject *Sender)> OnDblClick;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TIPByteEdit;
    // The key filter of a field; false when the key is swallowed.
    bool FieldKey(TIPByteEdit *field, const QString &text);
    void FieldExit(TIPByteEdit *field);
    void FieldClick();
    void Clicked();
    void DoubleClicked();

    TIPByteEdit *FFields[4];
    QLabel *FDots[4];
    // Set when a typed point moved the focus on; swallows the next field click.
    bool FInternalMove = false;
};

// Whether the host typed into edit can be an address (HostAddressProblem);
// if not, the reason is said over the dialog, which stays open with the
// field selected for another try.
bool HostFieldAccepted(QLineEdit &edit);
