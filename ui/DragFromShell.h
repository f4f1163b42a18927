#pragma once
// Receives files dropped on a window from the desktop and reports each name.

#include <QObject>
#include <functional>

class QWidget;

class TDragFromShell : public QObject {
    Q_OBJECT
public:
    // The owner must be a window; raises "The DragFromShell's Owner must be a TWinControl" otherwise.
    explicit TDragFromShell(QWidget *owner);
    ~TDragFromShell() override;
    // One call per dropped local file, in the order of the drop.
    std::function<void(QObject *sender, const QString &fileName)> OnShellDragDrop;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FOwner;
};
