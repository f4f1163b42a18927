/*
 * Sets up the offscreen application the fuzz drivers run in, hands them their input as a file or
 * as lines, and draws charts into memory. Settings and input files share one temporary folder.
 * Start comes first, since painting text needs the application.
 */
#include "fuzz/FuzzSupport.h"

#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/ProgramModules.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

QTemporaryDir &Folder()
{
    // Made on first use and kept until exit, so every caller gets the same folder.
    static QTemporaryDir dir;
    return dir;
}

} // namespace

void Start()
{
    if (QCoreApplication::instance())
        return;
    // Set before the application is constructed, which picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", Folder().path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", Folder().path().toLocal8Bit());
    // Static because QApplication keeps references to these beyond this call.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
#ifdef TRELLIN_MODULE_DIR
    SetModuleFolder(QStringLiteral(TRELLIN_MODULE_DIR));
#endif
}

QString InputFile(const std::uint8_t *data, std::size_t size, const QString &suffix)
{
    // The same suffix gives the same path, so a later call overwrites the earlier input.
    const QString path = Folder().filePath(QStringLiteral("input") + suffix);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

QStringList InputLines(const std::uint8_t *data, std::size_t size)
{
    // The pair is tried first: "a\r\nb" gives two lines, not three with an empty one between.
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size))
        .split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
}

void Require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

void PaintAll(TSmithChart &chart)
{
    QImage image(320, 240, QImage::Format_RGB32);
    for (int t = Zsmith; t <= ct_phase; ++t) {
        chart.SetChartType(Tcharttype(t));
        QPainter p(&image);
        chart.GetCanvas(p, image.width(), image.height(), 0, 0, 0, 0, false);
    }
}

void PaintAll(TXYchart &chart)
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter p(&image);
    chart.GetCanvas(p, image.width(), image.height(), 0, 0, 0, 0, false);
}

} // namespace fuzz
