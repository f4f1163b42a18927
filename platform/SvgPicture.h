#pragma once
// Pictures as SVG documents, written by the SVG module of the program
// folder (ProgramModules.h), which is loaded with the first picture.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// What paint draws on a canvas of size pixels at dpi, as an SVG document;
// empty, with the reason in error, when the module cannot be loaded.
QByteArray PaintSvg(const QSize &size, int dpi, const std::function<void(QPainter &)> &paint, QString *error = nullptr);

// The module's entry point: paint(painter, context) draws on an SVG canvas
// of w x h pixels at dpi whose document goes to out. False when it could not.
using TPaintSvgEntry = bool (*)(QByteArray *out, int w, int h, int dpi, void (*paint)(QPainter *, void *),
                                void *context);
