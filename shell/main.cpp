#include <QApplication>

#include "shell/MainForm.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trellin3"));
    TMainForm form;
    form.show();
    return QApplication::exec();
}
