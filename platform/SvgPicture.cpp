/*
 * Has a function looked up in a module draw the picture, passing the caller's std::function across
 * a plain function pointer as an untyped context.
 */
#include "platform/SvgPicture.h"

#include "platform/ProgramModules.h"

QByteArray PaintSvg(const QSize &size, int dpi, const std::function<void(QPainter &)> &paint, QString *error)
{
    const auto entry = reinterpret_cast<TPaintSvgEntry>(ModuleEntry(QStringLiteral("libtrellin_svg.so"),
                                                                     "TrellinPaintSvg", error));
    QByteArray svg;
    if (!entry)
        return svg;
    const auto call = [](QPainter *p, void *context) { (*static_cast<const std::function<void(QPainter &)> *>(context))(*p); };
    if (!entry(&svg, size.width(), size.height(), dpi, call, const_cast<std::function<void(QPainter &)> *>(&paint))) {
        if (error)
            *error = QStringLiteral("The SVG picture could not be written");
        // Drops whatever the module wrote before failing, so that failure gives empty bytes.
        svg.clear();
    }
    return svg;
}
