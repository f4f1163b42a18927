#pragma once
// The splash window shown while the program starts without a file to open.

#include <QWidget>

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm();
    QString Version() const;

protected:
    void paintEvent(QPaintEvent *) override;
};
