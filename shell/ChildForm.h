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
    TPageFrame *Frame() const { return FFrame; }
    // Puts the page back on its tab sheet (also done on close).
    void ReturnFrame();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPointer<TPageFrame> FFrame;
    QPointer<QWidget> FTabSheet;
};
