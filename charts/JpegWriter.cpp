/*
 * Encodes a picture as JPEG through an entry point looked up in a separate module at run time, and
 * raises ETrellinError when the lookup or the encoding fails.
 */
#include "charts/JpegWriter.h"

#include "numeric/Errors.h"
#include "platform/ProgramModules.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <string>

QByteArray EncodeJpeg(const QImage &image, int quality)
{
    QString missing;
    const auto entry = reinterpret_cast<TCompressJpegEntry>(ModuleEntry(QStringLiteral("libtrellin_jpeg.so"),
                                                                        "TrellinCompressJpeg", &missing));
    if (!entry)
        throw ETrellinError("Unable to write the JPEG picture: " + missing.toStdString());
    // Rows of this format can be padded, so the entry gets bytesPerLine besides the width: 5
    // pixels are 15 bytes in a 16-byte row.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes, error;
    if (!entry(rgb.constBits(), rgb.width(), rgb.height(), int(rgb.bytesPerLine()), std::clamp(quality, 1, 100),
               &bytes, &error))
        throw ETrellinError("Unable to write the JPEG picture: " + error.toStdString());
    return bytes;
}

void SaveJpeg(const QImage &image, const QString &FileName, int quality)
{
    // Encoding finishes before WriteWholeFile is called, so a failed one leaves the file
    // untouched.
    WriteWholeFile(FileName, EncodeJpeg(image, quality));
}
