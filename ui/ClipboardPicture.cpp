/*
 * Runs one paint routine twice, into a bitmap and into an SVG, and offers the results together so
 * that the pasting program can choose.
 */
#include "ui/ClipboardPicture.h"

#include "platform/SvgPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

void PutPictureOnClipboard(const QSize &size, const std::function<void(QPainter &)> &paint)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || size.isEmpty())
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read below.
        QPainter p(&image);
        paint(p);
    }
    // Given the bitmap's resolution, so both drawings use the same one.
    const QByteArray svg = PaintSvg(size, image.logicalDpiX(), paint);
    auto *mime = new QMimeData;
    if (!svg.isEmpty())
        mime->setData(QStringLiteral("image/svg+xml"), svg);
    QByteArray png;
    QBuffer buffer(&png);
    if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
        mime->setData(QStringLiteral("image/png"), png);
    mime->setImageData(image);
    // The clipboard takes ownership of mime, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}
