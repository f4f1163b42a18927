/*
 * Builds an address panel from four small edits that hand their keys, clicks and focus losses to
 * the panel. The panel filters the keys, moves on at a point and rewrites a field modulo 256 when
 * it is left. The field texts are the only copy of the address; dotted text and numbers are made
 * from them on request. A changed field text calls OnChange, so setting a whole address can call
 * it up to four times, with a partly changed address in between.
 */
#include "ui/IPEdit.h"

#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/IPAddress.h"

#include <QApplication>
#include <algorithm>
#include <QKeyEvent>
#include <QLabel>

// ---- TIPByteEdit

TIPByteEdit::TIPByteEdit(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setText(QStringLiteral("0"));
    setAlignment(Qt::AlignCenter);
}

void TIPByteEdit::keyPressEvent(QKeyEvent *e)
{
    if (!ParentPanel || ParentPanel->FieldKey(this, e->text()))
        QLineEdit::keyPressEvent(e);
}

void TIPByteEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (ParentPanel)
        ParentPanel->FieldExit(this);
}

void TIPByteEdit::mousePressEvent(QMouseEvent *e)
{
    QLineEdit::mousePressEvent(e);
    if (ParentPanel)
        ParentPanel->FieldClick();
}

void TIPByteEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    if (ParentPanel)
        ParentPanel->DoubleClicked();
}

// ---- TIPEdit

TIPEdit::TIPEdit(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The fields do not exist yet; a hidden widget gets its resize event only when it is about to
    // be shown, and LayOut runs then.
    resize(width(), 21);
    for (int i = 0; i < 4; ++i) {
        auto *f = new TIPByteEdit(this);
        f->ParentPanel = this;
        f->setMaxLength(3);
        f->setAutoFillBackground(false);
        connect(f, &QLineEdit::textChanged, this, [this] {
            if (OnChange)
                OnChange(this);
        });
        FFields[i] = f;
        auto *d = new QLabel(QStringLiteral("."), this);
        d->setAlignment(Qt::AlignCenter);
        d->adjustSize();
        d->installEventFilter(this);
        FDots[i] = d;
    }
    // The fourth dot lets the loops treat all four fields alike; LayOut leaves room for only
    // three.
    FDots[3]->clear();
    FDots[3]->hide();
    // Tabbing into the control lands in field 0.
    setFocusProxy(FFields[0]);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only focus coming from outside counts as entering; moving between the fields does not
        // call OnEnter.
        if (now && isAncestorOf(now) && !(old && isAncestorOf(old)) && OnEnter)
            OnEnter(this);
    });
}

QString TIPEdit::Text() const
{
    QStringList parts;
    for (const TIPByteEdit *f : FFields)
        parts.append(f->text());
    return parts.join(u'.');
}

void TIPEdit::SetText(const QString &text)
{
    const QStringList fields = IPTextFields(text);
    for (int i = 0; i < fields.size(); ++i)
        FFields[i]->setText(fields[i]);
}

quint32 TIPEdit::Value() const
{
    TIPFields fields;
    for (int i = 0; i < 4; ++i)
        fields[i] = FFields[i]->text();
    return IPFieldsValue(fields);
}

void TIPEdit::SetValue(quint32 value)
{
    const TIPFields fields = IPValueFields(value);
    for (int i = 0; i < 4; ++i)
        FFields[i]->setText(fields[i]);
}

bool TIPEdit::FieldKey(TIPByteEdit *field, const QString &text)
{
    // Keys without a printable character (moves, deletions, shortcuts) pass.
    if (text.isEmpty() || !text[0].isPrint())
        return true;
    if (text == u".") {
        const int i = int(std::find(FFields, FFields + 4, field) - FFields);
        if (i < 3) {
            FInternalMove = true;
            // With the tab reason QLineEdit selects the whole field, so the next digit replaces
            // its old number.
            FFields[i + 1]->setFocus(Qt::TabFocusReason);
        }
        return false;
    }
    return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
}

void TIPEdit::FieldExit(TIPByteEdit *field)
{
    // Exceptions must not escape from a Qt event handler, so the error is shown here and the text
    // stays as typed. A field holding 300 becomes 44.
    try {
        field->setText(QString::number(StrictIPByte(field->text())));
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(e.what()));
    }
}

void TIPEdit::FieldClick()
{
    if (FInternalMove) {
        FInternalMove = false;
        return;
    }
    Clicked();
}

void TIPEdit::Clicked()
{
    if (OnClick)
        OnClick(this);
}

void TIPEdit::DoubleClicked()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TIPEdit::eventFilter(QObject *watched, QEvent *e)
{
    // Clicks on the dots count as clicks on the panel; the event still goes on to the label.
    if (e->type() == QEvent::MouseButtonPress)
        Clicked();
    else if (e->type() == QEvent::MouseButtonDblClick)
        DoubleClicked();
    return QFrame::eventFilter(watched, e);
}

void TIPEdit::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    LayOut();
}

void TIPEdit::LayOut()
{
    const QRect client = contentsRect();
    const int border = width() - client.width();
    const QFontMetrics fm(FDots[0]->font());
    const int w3 = fm.horizontalAdvance(QStringLiteral("000"));
    const int h = fm.height();
    const int d = FDots[0]->width();
    // For width 122, border 2 and dot width 4 a field gets (122 - 2 - 12) / 4 = 27 pixels, or the
    // width of three zeros if that is larger.
    const int a = std::max((width() - border - 3 * d) / 4, w3);
    // Each resize is followed by a return, since client and a were measured at the old size and
    // would misplace the fields.
    if (height() < h + border) {
        resize(width(), h + border);
        return;
    }
    if (width() < border + 4 * a + 3 * d) {
        resize(border + 4 * a + 3 * d, height());
        return;
    }
    const int top = client.top() + (client.height() - h) / 2;
    for (int i = 0; i < 4; ++i) {
        FFields[i]->setGeometry(client.left() + i * (d + a), top, a, h);
        FDots[i]->setGeometry(client.left() + a + i * (d + a), top, d, h);
    }
}

bool HostFieldAccepted(QLineEdit &edit)
{
    const QString why = HostAddressProblem(edit.text());
    if (why.isEmpty())
        return true;
    UserPrompt().Show(TPromptKind::Error, why);
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
    return false;
}
