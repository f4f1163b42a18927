#pragma once
// The child window that shows one page while pages are viewed as forms. The
// page stays owned by its tab sheet; closing the window returns it there.

#include <QMdiSubWindow>
#include <QPointer>

class TPageFrame;

class TChildform : public QMdiSubWindow {
    Q_OBJECT
public:
    TChildform(TPageFrame *frame, QWidget *tabSheet, const QString &name);
    // Out of line: reading the pointer needs the whole TPageFrame.
    TPageFrame *Frame() const;
    // Puts the page back on its tab sheet (also done on close).
    void ReturnFrame();
    // Two thirds of the window area: a new window and the cascade take it
    // (a page's own hint would make them a title bar high).
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<TPageFrame> FFrame;
    QPointer<QWidget> FTabSheet;
};
