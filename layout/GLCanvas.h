#pragma once
// The OpenGL canvas of a 3-D view, made by the OpenGL module of the program
// folder (platform/ProgramModules.h), which is loaded with the first canvas:
// a start loads neither QtOpenGLWidgets nor the QtOpenGL it brings.

class QString;
class QWidget;

// What a canvas asks of its view: its drawing area resized to w x h
// pixels, and a picture painted onto canvas, whose OpenGL context is
// current, of pixelWidth x pixelHeight device pixels.
struct TGLCanvasCalls {
    void *Context = nullptr;
    void (*Resize)(void *context, int w, int h) = nullptr;
    void (*Paint)(void *context, QWidget *canvas, int pixelWidth, int pixelHeight) = nullptr;
};

// A new OpenGL canvas (a QOpenGLWidget with a depth buffer) in parent that
// calls calls; nullptr, with the reason in error, when the module cannot be
// loaded.
QWidget *NewGLCanvas(const TGLCanvasCalls &calls, QWidget *parent, QString *error = nullptr);

// The module's entry point.
using TNewGLCanvasEntry = QWidget *(*)(const TGLCanvasCalls *calls, QWidget *parent);
