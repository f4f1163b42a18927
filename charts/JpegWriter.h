#pragma once
// Pictures of charts saved as JPEG files through libjpeg with the library's
// default settings (baseline, quality 75, 3 components).

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture as JPEG file content; raises ETrellinError when libjpeg refuses
// it (an empty picture, for one).
QByteArray EncodeJpeg(const QImage &image);

// Writes the picture to FileName, replacing any file of that name only once
// the whole picture is written; raises ETrellinError on failure.
void SaveJpeg(const QImage &image, const QString &FileName);
