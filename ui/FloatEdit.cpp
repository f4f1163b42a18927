/*
 * Keeps a number in the text of a line edit: reading parses and clamps that text, writing formats
 * it with a fixed number of decimals and then calls the handler. Typed characters pass a filter
 * that looks at the text they would produce, while text pasted with Ctrl+V is judged only when it
 * is read or the focus leaves. Taking the focus remembers the value that Escape or a refused entry
 * brings back. The spin variant adds buttons and arrow keys that use the same read and write.
 */
#include "ui/FloatEdit.h"

#include "platform/UserPrompt.h"
#include "ui/SpinButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>

namespace {

QLocale NumberLocale()
{
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc;
}

} // namespace

TCustomFloatEdit::TCustomFloatEdit(QWidget *parent) : QLineEdit(parent)
{
    FSeparator = QLocale().decimalPoint().front();
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(FormatValue(0));
}

QString TCustomFloatEdit::About() const
{
    return QString::fromLatin1(metaObject()->className()) + QStringLiteral(" 1.3,");
}

QString TCustomFloatEdit::FormatValue(long double v) const
{
    return NumberLocale().toString(double(v), 'f', FDigits);
}

bool TCustomFloatEdit::Convert(const QString &text, long double &v) const
{
    bool ok = false;
    const double d = NumberLocale().toDouble(text.trimmed(), &ok);
    if (ok)
        v = d;
    return ok;
}

long double TCustomFloatEdit::Value() const
{
    QString t = text();
    // Half-typed text counts as 0, so the value can be read during typing; focusOutEvent, in
    // contrast, refuses a lone minus sign.
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("E") || t == QString(FSeparator))
        t = QStringLiteral("0");
    long double v = 0;
    if (!Convert(t, v))
        v = FMin;
    if (RangeActive())
        v = std::clamp(v, FMin, FMax);
    return v;
}

void TCustomFloatEdit::SetValue(long double v)
{
    if (RangeActive()) {
        if (v > FMax) {
            ShowError();
            v = FMax;
        } else if (v < FMin) {
            ShowError();
            v = FMin;
        }
    }
    // The text is written before the handler runs, so Value() gives the new number there. A
    // handler that itself calls SetValue is entered again.
    setText(FormatValue(v));
    Notify(QChar(0));
}

void TCustomFloatEdit::SetDigits(int digits)
{
    digits = std::clamp(digits, 0, 18);
    if (digits == FDigits)
        return;
    // Decimals dropped here are lost, as the value is kept as text: 1.234 taken to 0 digits and
    // back to 3 reads 1.000.
    const long double v = Value();
    FDigits = digits;
    SetValue(v);
}

void TCustomFloatEdit::SetMin(long double v)
{
    if (v == FMin)
        return;
    // Moving the other limit along keeps FMin <= FMax, which std::clamp needs. From 0 and 0,
    // SetMin(5) makes the range 5 to 5 and the value 5 until SetMax widens it.
    if (v > FMax)
        FMax = v;
    FMin = v;
    SetValue(Value());
}

void TCustomFloatEdit::SetMax(long double v)
{
    if (v == FMax)
        return;
    if (v < FMin)
        FMin = v;
    FMax = v;
    SetValue(Value());
}

void TCustomFloatEdit::ShowError() const
{
    if (!ErrorMessage.isEmpty())
        UserPrompt().Show(TPromptKind::Error, ErrorMessage);
}

void TCustomFloatEdit::Notify(QChar key)
{
    if (OnEnterPress)
        OnEnterPress(this, key);
}

// Judges the text that would result with the key put in place of the selection, so a digit can
// replace a selected one even when the decimals are full.
bool TCustomFloatEdit::FilterChar(QChar key)
{
    const QString t = text();
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selLen = int(selectedText().size());
    const QString before = t.left(selStart), after = t.mid(selStart + selLen);
    const QString rest = before + after;
    const bool special = key == QLatin1Char('-') || key == QLatin1Char('e') || key == FSeparator;
    if (!key.isDigit() && !special)
        return false;
    if (special && rest.contains(key))
        return false;
    if (key == FSeparator && FDigits == 0)
        return false;
    const QString future = before + key + after;
    const qsizetype sep = future.indexOf(FSeparator);
    // With one decimal, 1.5 takes no 7 at its end (4 - 1 - 1 = 2), yet a 2 typed in front gives
    // 21.5 and passes (4 - 2 - 1 = 1).
    if (sep >= 0 && future.size() - sep - 1 > FDigits)
        return false;
    // A lone minus becomes -0 with the 0 selected, so the next digit replaces it; false because
    // the text is already set.
    if (future == QLatin1String("-")) {
        setText(QStringLiteral("-0"));
        setSelection(1, 1);
        return false;
    }
    if (future == QString(FSeparator)) {
        setText(QStringLiteral("0") + FSeparator + QStringLiteral("0"));
        setSelection(2, 1);
        return false;
    }
    return true;
}

void TCustomFloatEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QChar key(13);
        Notify(key);
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        SetValue(FEnterValue);
        selectAll();
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QString t = e->text();
    if (t.size() != 1 || t.front().unicode() < 32 || (e->modifiers() & Qt::ControlModifier)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (FilterChar(t.front()))
        QLineEdit::keyPressEvent(e);
    else
        e->accept();
}

void TCustomFloatEdit::focusInEvent(QFocusEvent *e)
{
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
    FEnterValue = Value();
    QLineEdit::focusInEvent(e);
    if (!(QApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TCustomFloatEdit::focusOutEvent(QFocusEvent *e)
{
    if (EmptyAllowed && text().trimmed().isEmpty()) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    const QString t = text().isEmpty() ? FormatValue(FMin) : text();
    QLineEdit::focusOutEvent(e);
    long double v = 0;
    if (!Convert(t, v) || (RangeActive() && (v < FMin || v > FMax))) {
        ShowError();
        SetValue(FEnterValue);
        selectAll();
        // The refused value keeps the focus here; taken back once the focus change is done.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        return;
    }
    // Formatting first makes the reported value the one shown: 25e1 becomes 250.0, and a pasted
    // 2.46 with one decimal is reported as 2.5.
    setText(FormatValue(v));
    SetValue(Value());
}

// ---- TSpinFloatEdit

TSpinFloatEdit::TSpinFloatEdit(QWidget *parent) : TCustomFloatEdit(parent), FButton(new TSpinButton(this))
{
    FButton->OnUpClick = [this] { StepUp(); };
    FButton->OnDownClick = [this] { StepDown(); };
    setTextMargins(0, 0, FButton->width() + 2, 0);
}

void TSpinFloatEdit::StepUp()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    if (OnComputedIncrement)
        OnComputedIncrement(this, true);
    else
        SetValue(Value() + Increment);
}

void TSpinFloatEdit::StepDown()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    if (OnComputedIncrement)
        OnComputedIncrement(this, false);
    else
        SetValue(Value() - Increment);
}

void TSpinFloatEdit::keyPressEvent(QKeyEvent *e)
{
    // Up and Down are swallowed here too, but the buttons still step, because StepUp and StepDown
    // test only isReadOnly().
    if (!EditorEnabled) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Up) {
        StepUp();
        return;
    }
    if (e->key() == Qt::Key_Down) {
        StepDown();
        return;
    }
    TCustomFloatEdit::keyPressEvent(e);
}

void TSpinFloatEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // Cut and paste only where the text may be edited.
    if (EditorEnabled && !isReadOnly())
        TCustomFloatEdit::contextMenuEvent(e);
}

void TSpinFloatEdit::resizeEvent(QResizeEvent *e)
{
    TCustomFloatEdit::resizeEvent(e);
    FButton->setGeometry(width() - FButton->width() - 2, 2, FButton->width(), height() - 4);
}
