#pragma once
// Single-line edits for real numbers. TCustomFloatEdit (with TFloatEdit and
// TSpinFloatEdit) holds a value shown with a fixed number of decimals,
// filters keys one by one, checks its range when the focus leaves and reports
// Enter and every value change through OnEnterPress (key '\r' or '\0').

#include <QLineEdit>
#include <functional>

class TSpinButton;

class TCustomFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomFloatEdit(QWidget *parent = nullptr);

    // The class name, a blank, the version and ",".
    virtual QString About() const;

    int Digits() const { return FDigits; }
    void SetDigits(int digits);
    long double Min() const { return FMin; }
    void SetMin(long double v);
    long double Max() const { return FMax; }
    void SetMax(long double v);
    long double Value() const;
    void SetValue(long double v);
    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment a) { setAlignment(a); }
    // Shown when a value is refused or clamped; empty means silent.
    QString ErrorMessage;
    // An edit left empty stays empty when the focus leaves (a value not
    // given), instead of showing its least value.
    bool EmptyAllowed = false;
    // Enter ('\r') and every value change ('\0'); the handler may change the key.
    std::function<void(QObject *sender, QChar &key)> OnEnterPress;

    QChar DecimalSeparator() const { return FSeparator; }
    // The text of a value in the control's fixed format.
    QString FormatValue(long double v) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // The character filter; false when the key was swallowed.
    bool FilterChar(QChar key);

private:
    bool RangeActive() const { return FMin != 0 || FMax != 0; }
    bool Convert(const QString &text, long double &v) const;
    void ShowError() const;
    void Notify(QChar key);

    int FDigits = 1;
    long double FMin = 0;
    long double FMax = 0;
    long double FEnterValue = 0;
    QChar FSeparator;
};

class TFloatEdit : public TCustomFloatEdit {
    Q_OBJECT
public:
    using TCustomFloatEdit::TCustomFloatEdit;
};

class TSpinFloatEdit : public TCustomFloatEdit {
    Q_OBJECT
public:
    explicit TSpinFloatEdit(QWidget *parent = nullptr);

    bool EditorEnabled = true;
    long double Increment = 1.0;
    // When set, the steps only call it (true for up) and change nothing themselves.
    std::function<void(QObject *sender, bool bIncrement)> OnComputedIncrement;

    virtual void StepUp();
    virtual void StepDown();
    TSpinButton *Button() const { return FButton; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    TSpinButton *FButton;
};
