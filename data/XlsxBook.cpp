#include "data/XlsxBook.h"

#include "numeric/Errors.h"
#include "platform/ProgramModules.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

[[noreturn]] void Fail(const QString &fileName, const QString &why)
{
    throw ETrellinError(("Cannot write workbook " + QDir::toNativeSeparators(fileName) + ": " + why).toStdString());
}

} // namespace

void WriteXlsxWorkbook(const QString &fileName, const std::vector<TSheetCell> &cells, const QString &sheetName)
{
    QString why;
    const auto write = reinterpret_cast<TWriteXlsxEntry>(
        ModuleEntry(QStringLiteral("libtrellin_xlsx.so"), "TrellinWriteXlsx", &why));
    if (!write)
        Fail(fileName, "the workbook writer is not available: " + why);
    // Written beside the target and renamed over it once closed, so a failure
    // leaves any earlier file as it was.
    const QString part = fileName + QStringLiteral(".part");
    QFile::remove(part);
    const QByteArray partPath = QFile::encodeName(part);
    const QByteArray sheet = sheetName.left(31).toUtf8();
    if (const char *error = write(partPath.constData(), cells.data(), cells.size(), sheet.constData())) {
        QFile::remove(part);
        Fail(fileName, QString::fromUtf8(error));
    }
    // rename() replaces the old file in one step: it is never gone before the new one stands.
    if (std::rename(partPath.constData(), QFile::encodeName(fileName).constData()) != 0) {
        QFile::remove(part);
        Fail(fileName, QStringLiteral("the file cannot be replaced"));
    }
}
