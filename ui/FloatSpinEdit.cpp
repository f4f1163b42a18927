/*
 * Re-reads the text of a spin edit for each step, Enter and loss of focus, limits the number
 * silently and writes it back. Keys are filtered one at a time without regard to the resulting
 * text, so a badly formed entry is noticed only when the text is parsed, and then gives MinValue.
 * Buttons and arrow keys share the same step methods.
 */
#include "ui/FloatSpinEdit.h"

#include "ui/SpinButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

TFloatSpinEdit::TFloatSpinEdit(QWidget *parent) : QLineEdit(parent), FButton(new TSpinButton(this))
{
    FButton->OnUpClick = [this] { StepUp(); };
    FButton->OnDownClick = [this] { StepDown(); };
    setTextMargins(0, 0, FButton->width() + 2, 0);
    setText(QStringLiteral("0.0"));
}

double TFloatSpinEdit::Value() const
{
    QLocale loc;
    bool ok = false;
    const double v = loc.toDouble(text().trimmed(), &ok);
    return ok ? v : MinValue;
}

double TFloatSpinEdit::CheckValue(double v) const
{
    // Equal limits, as at the start with 0 and 0, switch the range off. Otherwise MinValue must
    // not exceed MaxValue, which std::clamp requires and whoever sets the fields must see to.
    if (MinValue == MaxValue)
        return v;
    return std::clamp(v, MinValue, MaxValue);
}

void TFloatSpinEdit::SetValue(double v)
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    // Fifteen digits hide binary remainders: 0.1 stepped by 0.2 shows 0.3, not
    // 0.30000000000000004.
    setText(loc.toString(CheckValue(v), 'g', 15));
}

bool TFloatSpinEdit::IsAcceptedKey(QChar key) const
{
    const bool control = key.unicode() < 32;
    if (!EditorEnabled)
        return control && key != QChar(8);
    if (control)
        return key != QChar(13);
    return key.isDigit() || key == QLatin1Char('+') || key == QLatin1Char('-')
           || key == QLocale().decimalPoint().front();
}

void TFloatSpinEdit::StepUp()
{
    if (isReadOnly())
        QApplication::beep();
    else
        SetValue(Value() + Increment);
}

void TFloatSpinEdit::StepDown()
{
    if (isReadOnly())
        QApplication::beep();
    else
        SetValue(Value() - Increment);
}

void TFloatSpinEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter && t.size() == 1 && !(e->modifiers() & Qt::ControlModifier) && !IsAcceptedKey(t.front())) {
        QApplication::beep();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Up)
        StepUp();
    else if (e->key() == Qt::Key_Down)
        StepDown();
    // QLineEdit gets Enter before the text is rewritten, so slots on returnPressed still see it as
    // typed.
    QLineEdit::keyPressEvent(e);
    if (enter)
        SetValue(Value());
}

void TFloatSpinEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TFloatSpinEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    SetValue(Value());
}

void TFloatSpinEdit::contextMenuEvent(QContextMenuEvent *e)
{
    if (EditorEnabled && !isReadOnly())
        QLineEdit::contextMenuEvent(e);
}

void TFloatSpinEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    FButton->setGeometry(width() - FButton->width() - 2, 2, FButton->width(), height() - 4);
}
