// The geometry editor's file: read whole (or refused, the editor unchanged),
// clipped into polygons for a solver, drawn flat and built as a 3-D scene,
// then written and read again to the same lines.
#include "fuzz/FuzzDrivers.h"
#include "fuzz/FuzzSupport.h"

#include "layout/GeometryFile.h"
#include "layout/GeometryModel.h"
#include "layout/GeometryPaint.h"
#include "layout/GeometryScene.h"
#include "numeric/Errors.h"

#include <QImage>
#include <QPainter>

#include <cstdio>

int FuzzGeometry(const std::uint8_t *data, std::size_t size)
{
    fuzz::Start();
    TGeometryModel m;
    const QStringList before = GeometryLines(m, false);
    try {
        LoadGeometryFile(m, fuzz::InputFile(data, size, QStringLiteral(".geo")), nullptr);
    } catch (const ETrellinError &) {
        fuzz::Require(GeometryLines(m, false) == before, "a refused geometry file leaves the editor as it was");
        return 0;
    }
    TPextents e;
    m.GetPolyArray(e);
    BuildGeometryScene(m);
    m.ShowGrid = true;
    m.ShowOrigin = true;
    QImage img(64, 48, QImage::Format_RGB32);
    {
        QPainter p(&img);
        PaintGeometry(p, m, TGeometryView::Of(m, img.size()), {});
    }
    const QStringList lines = GeometryLines(m, false);
    TGeometryModel back;
    try {
        ReadGeometry(back, lines, nullptr);
    } catch (const ETrellinError &err) {
        std::fprintf(stderr, "%s\n", err.what());
        fuzz::Require(false, "a written geometry reads back");
    }
    fuzz::Require(GeometryLines(back, false) == lines, "a written geometry reads back the same");
    return 0;
}

TRELLIN_FUZZ_ENTRY(FuzzGeometry)
