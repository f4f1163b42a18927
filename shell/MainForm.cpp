#include "shell/MainForm.h"

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Trellin3"));
    resize(1024, 720);
}
