#pragma once
// The small up/down button pair at the right edge of the spin edits.

#include <QWidget>
#include <functional>

class QToolButton;

class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget *parent);
    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
    QToolButton *UpButton() const { return FUp; }
    QToolButton *DownButton() const { return FDown; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QToolButton *FUp;
    QToolButton *FDown;
};
