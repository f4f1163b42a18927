#pragma once
// Calls a function at every input of the user anywhere in the application
// (a key, a click, the wheel, a drop), before the widget sees it: what may
// edit something, told apart from what the program does by itself.

#include <QObject>

#include <functional>

class TUserInputWatch : public QObject {
public:
    TUserInputWatch(QObject *parent, std::function<void()> onInput);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> FOnInput;
};
