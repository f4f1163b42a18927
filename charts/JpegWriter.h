#pragma once
// Pictures of charts (ChartPicture.h) saved as JPEG files through libjpeg:
// baseline, 3 components, the library's default quality 75 unless a caller
// asks for another. libjpeg is the JPEG module's (platform/ProgramModules.h),
// loaded with the first picture written, so that a start does not load it.

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture as JPEG file content; raises ETrellinError when libjpeg refuses
// it (an empty picture, for one).
QByteArray EncodeJpeg(const QImage &image, int quality = 75);

// Writes the picture to FileName, replacing any file of that name only once
// the whole picture is written; raises ETrellinError on failure.
void SaveJpeg(const QImage &image, const QString &FileName, int quality = 75);

// The module's entry point: the rows of width x height 8-bit RGB pixels,
// stride bytes apart, compressed at quality into out; false with libjpeg's
// message in error when it refuses them.
using TCompressJpegEntry = bool (*)(const unsigned char *rgb, int width, int height, int stride, int quality,
                                    QByteArray *out, QByteArray *error);
