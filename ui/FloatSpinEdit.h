#pragma once
// A spin edit for a double: a looser key filter than the float edits, a range
// applied whenever the value is written, and free number formatting. Its
// value lives only in the text.

#include <QLineEdit>

class TSpinButton;

class TFloatSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFloatSpinEdit(QWidget *parent = nullptr);

    double MinValue = 0;
    double MaxValue = 0;
    double Increment = 1.0;
    bool EditorEnabled = true;

    // The text read with the locale's separator; MinValue when it is no number.
    double Value() const;
    // Shortest form, 15 significant digits, clamped into range unless MinValue equals MaxValue.
    void SetValue(double v);
    double CheckValue(double v) const;
    virtual bool IsAcceptedKey(QChar key) const;
    virtual void StepUp();
    virtual void StepDown();
    TSpinButton *Button() const { return FButton; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    TSpinButton *FButton;
};
