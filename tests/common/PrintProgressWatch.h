#pragma once
// Watches the print progress dialog as a user sees it: records every label
// it shows and presses its Cancel once it shows a given label.

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QStringList>

class TPrintProgressWatch : public QObject {
public:
    QStringList Labels;
    QString CancelAt; // the label on which Cancel is pressed; empty: never

    TPrintProgressWatch() { qApp->installEventFilter(this); }
    ~TPrintProgressWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
            return false;
        auto *dialog = qobject_cast<QProgressDialog *>(watched);
        if (!dialog && qobject_cast<QLabel *>(watched))
            dialog = qobject_cast<QProgressDialog *>(watched->parent());
        if (!dialog || dialog->objectName() != QLatin1String("PrintProgress") || !dialog->isVisible())
            return false;
        const QString label = dialog->labelText();
        if (Labels.isEmpty() || Labels.back() != label)
            Labels << label;
        if (!CancelAt.isEmpty() && label == CancelAt && !dialog->wasCanceled())
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
                if (b->text() == QLatin1String("Cancel"))
                    b->click();
        return false;
    }
};
