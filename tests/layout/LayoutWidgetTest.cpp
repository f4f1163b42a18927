/*
 * Renders a one-rectangle layout through its widget and samples pixels of the grabbed image, then
 * sends wheel and 3D changes to the widget and reads them back from the layout. The layer stack is
 * declared before the layout that points to it, so it is destroyed later.
 */
#include "layout/BasicShape.h"
#include "layout/LayerStack.h"
#include "layout/Layout.h"
#include "layout/LayoutWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QWheelEvent>

#include <gtest/gtest.h>

TEST(LayoutWidget, ShowsTheLayoutAndZoomsWithTheWheel)
{
    TLayerStack stack;
    stack.ClearEx();
    TLayout layout;
    layout.Layers = &stack;
    auto r = std::make_unique<TbasicShape>(nullptr, ctRectangle);
    r->SetWidth(10);
    r->SetHeight(10);
    r->Layer = stack.FindLayerEx("TopCopper");
    r->Invalidate(true);
    layout.AddItem(std::move(r));

    TLayoutWidget w(layout);
    w.resize(300, 200);
    const QImage before = w.grab().toImage();
    EXPECT_NE(before.pixelColor(150, 100), QColor(Qt::white)) << "the rectangle at the view centre";
    EXPECT_EQ(before.pixelColor(5, 5), QColor(Qt::white));

    // One notch up (120) at the exact centre of the 300 by 200 widget, so zooming about the
    // pointer leaves Hcenter at 0.
    QWheelEvent up(QPointF(150, 100), QPointF(150, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &up);
    EXPECT_DOUBLE_EQ(layout.ViewWidth(), 80);
    EXPECT_DOUBLE_EQ(layout.Hcenter(), 0);

    w.SetShow3D(true);
    EXPECT_TRUE(layout.Show3D);
    w.SetShow3D(false);
    const QImage after = w.grab().toImage();
    EXPECT_NE(after.pixelColor(150, 100), QColor(Qt::white));
}
