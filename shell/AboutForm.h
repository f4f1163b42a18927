#pragma once
// The About box "About Trellin": version, purpose, and the web and e-mail
// addresses, opened through the desktop's own handlers.

#include <QDialog>

class QLabel;

class TAboutform : public QDialog {
    Q_OBJECT
public:
    explicit TAboutform(QWidget *parent);
    QLabel *URL;
    QLabel *EMAIL;
    void URLClick();
    void EMAILClick();
};

// Shows the About box modally.
void ShowAbout(QWidget *parent);
