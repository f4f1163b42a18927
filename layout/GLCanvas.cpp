/*
 * Creates the canvas through a function looked up by name in the OpenGL module.
 */
#include "layout/GLCanvas.h"

#include "platform/ProgramModules.h"

#include <QString>

QWidget *NewGLCanvas(const TGLCanvasCalls &calls, QWidget *parent, QString *error)
{
    // The cast is unchecked, so the module's function must keep exactly this signature.
    const auto entry = reinterpret_cast<TNewGLCanvasEntry>(ModuleEntry(QStringLiteral("libtrellin_gl.so"),
                                                                       "TrellinNewGLCanvas", error));
    return entry ? entry(&calls, parent) : nullptr;
}
