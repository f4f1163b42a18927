// Writes the help page of the object model, made from the type library, to
// the file named on the command line (the build writes it into the help
// pages beside the program).
#include "automation/ObjectModel.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE\n", argv[0]);
        return 2;
    }
    QSaveFile page(QFile::decodeName(argv[1]));
    if (!page.open(QIODevice::WriteOnly) || page.write(ObjectModelPage().toUtf8()) < 0 || !page.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(page.errorString()));
        return 1;
    }
    return 0;
}
