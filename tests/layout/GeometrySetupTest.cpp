// The geometry page's set-up dialog (box, grid, de-embedding, port
// impedance, layers), its layer chooser that the drawing tools follow, and
// its 3-D window, driven through the page's buttons.
#include "layout/GeometryControl.h"
#include "layout/GeometryFile.h"
#include "layout/GeometryPage.h"
#include "layout/GeometrySetupDialog.h"
#include "layout/LayerTable.h"
#include "layout/Layout3DView.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

void Press(TGeometryFrame &page, const QString &button)
{
    for (QAction *a : page.findChildren<QAction *>())
        if (a->text() == button) {
            a->trigger();
            return;
        }
    FAIL() << "no button " << button.toStdString();
}

// The set-up dialog as a page button opens it, handed to fill.
void PressSetup(TGeometryFrame &page, const QString &button, const std::function<void(TGeometrySetupDialog &)> &fill)
{
    const TModalHookScope hook([&fill](QDialog &d) {
        auto *dialog = dynamic_cast<TGeometrySetupDialog *>(&d);
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
    });
    Press(page, button);
}

// A page with a strip on the second layer from the left wall to the right
// one, and a port on each end.
struct TPage {
    TPage()
    {
        page.resize(600, 500);
        TGeometryModel &m = page.Editor()->Model;
        strip = m.AddDrawItem(BoxItem(0, 6, 10, 2));
        for (const auto &[edge, segment] : {std::pair{em_left, 3}, std::pair{em_right, 1}}) {
            auto port = std::make_unique<TEMport>();
            port->Polygon = strip;
            port->Segment = segment;
            port->edge = edge;
            port->Layer = 1;
            port->Number = m.PortCount() + 1;
            m.AddPort(std::move(port));
        }
        m.UndoBuffer->Clear();
        m.DataChanged = false;
        page.grab();
    }
    TgeometryEdit &Edit() { return *page.Editor(); }
    TGeometryModel &Model() { return page.Editor()->Model; }
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    TGeometryFrame page{nullptr, QStringLiteral("Strip")};
    TPolyItem *strip = nullptr;
};

} // namespace

TEST(GeometrySetup, TheBoxSetInTheDialogSurvivesSavingAndReopening)
{
    TPage p;
    PressSetup(p.page, "Set-up", [](TGeometrySetupDialog &d) {
        EXPECT_EQ(d.Tabs->currentIndex(), 0);
        EXPECT_EQ(d.BoxWidth->text(), "10");
        d.BoxWidth->setText("24");
        d.BoxHeight->setText("12.5");
        d.GridX->setText("0.25");
        d.GridY->setText("0.25");
        d.Deembed[em_left]->setText("1.5");
        d.Deembed[em_right]->setText("2");
        ASSERT_EQ(d.Ports->rowCount(), 2);
        d.Ports->item(1, 1)->setText("75");
        // Columns of the layers: name, thickness, colour, visible, Er, loss tangent,
        // conductivity, layout layer.
        d.Layers->Table->item(0, 3)->setCheckState(Qt::Unchecked);
        d.Layers->Table->item(1, 7)->setText("TopCopper");
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(p.prompt.shown.isEmpty()) << p.prompt.shown.join("|").toStdString();
    const TGeometryModel &m = p.Model();
    EXPECT_EQ(m.Worldwidth, 24);
    EXPECT_EQ(m.WorldHeight, 12.5);
    EXPECT_EQ(m.XGridSize, 0.25);
    EXPECT_EQ(m.DeembedPlanes[em_left], 1.5);
    EXPECT_EQ(m.DeembedPlanes[em_right], 2);
    EXPECT_EQ(m.GetPort(0)->Impedance, 50);
    EXPECT_EQ(m.GetPort(1)->Impedance, 75);
    EXPECT_EQ(m.GetPort(0)->Pos, Tvertex(0, 5));
    EXPECT_EQ(m.GetPort(1)->Pos, Tvertex(24, 5)) << "the right wall's port goes with its wall";
    EXPECT_EQ(p.strip->Width(), 24) << "its strip reaching it";
    EXPECT_TRUE(p.page.IsModified());

    QTemporaryDir dir;
    p.prompt.fileNames = {dir.filePath("strip")};
    Press(p.page, "Save");
    ASSERT_EQ(p.page.Filename, dir.filePath("strip.geo"));
    TGeometryModel read;
    LoadGeometryFile(read, p.page.Filename, nullptr);
    TGeometryFrame again(nullptr, QStringLiteral("strip"));
    again.Adopt(std::move(read), p.page.Filename);
    const TGeometryModel &r = again.Editor()->Model;
    EXPECT_EQ(r.Worldwidth, 24);
    EXPECT_EQ(r.WorldHeight, 12.5);
    EXPECT_EQ(r.YGridSize, 0.25);
    EXPECT_EQ(r.DeembedPlanes[em_left], 1.5);
    ASSERT_EQ(r.PortCount(), 2);
    EXPECT_EQ(r.GetPort(1)->Impedance, 75);
    EXPECT_EQ(r.GetPort(1)->Pos, Tvertex(24, 5));
    EXPECT_FALSE(r.GetLayer(0)->visible) << "the hidden layer stays hidden";
    EXPECT_TRUE(r.GetLayer(1)->visible);
    EXPECT_EQ(r.GetLayer(1)->MapName(), "TopCopper") << "copies of its items go to that layout layer";

    // The whole set-up is one undo step.
    p.page.Undo();
    EXPECT_EQ(m.Worldwidth, 10);
    EXPECT_EQ(m.DeembedPlanes[em_left], 0);
    EXPECT_EQ(m.GetPort(1)->Impedance, 50);
    EXPECT_EQ(m.GetPort(1)->Pos, Tvertex(10, 5));
    p.page.Redo();
    EXPECT_EQ(m.WorldHeight, 12.5);
    EXPECT_EQ(m.GetPort(1)->Pos, Tvertex(24, 5));
}

// A box narrowed past the far end of a wall port's item cannot keep the
// port on its wall: the dialog says so and nothing changes.
TEST(GeometrySetup, AWallPortThatCannotFollowItsWallIsSaid)
{
    TPage p;
    p.strip->SetWidth(4); // x from 6 to 10
    p.strip->Left = 6;
    p.strip->Invalidate();
    p.Model().UpdatePortPlaces();
    ASSERT_EQ(p.Model().GetPort(1)->Pos, Tvertex(10, 5));
    bool stayed = false;
    PressSetup(p.page, "Set-up", [&](TGeometrySetupDialog &d) {
        d.BoxWidth->setText("5");
        d.Buttons->button(QDialogButtonBox::Ok)->click();
        stayed = d.result() != QDialog::Accepted;
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(p.prompt.shown, QStringList{"Port 2 cannot stay on the right wall: its item reaches to 5 or beyond"});
    EXPECT_EQ(p.Model().Worldwidth, 10);
    EXPECT_EQ(p.Model().GetPort(1)->Pos, Tvertex(10, 5));
}

// A value that cannot be used is said, and the dialog stays open on its
// field with the value selected to be typed over, as an edit that refuses
// a value does (the dialog stayed open, but the user had to find the field).
TEST(GeometrySetup, ValuesThatCannotBeUsedAreSaidAndChangeNothing)
{
    TPage p;
    const struct {
        const char *name;
        std::function<void(TGeometrySetupDialog &)> edit;
        const char *said;
        const char *field;    // the one the dialog stays open on
        const char *selected; // its text, selected
    } rows[] = {
        {"no number", [](TGeometrySetupDialog &d) { d.BoxWidth->setText("wide"); },
         "Box width: \"wide\" is no number", "BoxWidth", "wide"},
        {"no box", [](TGeometrySetupDialog &d) { d.BoxHeight->setText("0"); },
         "The box needs a width and a height above 0", "BoxHeight", "0"},
        {"no grid", [](TGeometrySetupDialog &d) { d.GridY->setText("-0.5"); }, "The grid needs steps above 0",
         "GridY", "-0.5"},
        {"a grid of 0", [](TGeometrySetupDialog &d) { d.GridX->setText("0"); }, "The grid needs steps above 0",
         "GridX", "0"},
        {"planes meet",
         [](TGeometrySetupDialog &d) {
             d.Deembed[em_bot]->setText("5");
             d.Deembed[em_top]->setText("5");
         },
         "The de-embedding lengths meet across the box", "DeembedBottom", "5"},
        {"no impedance", [](TGeometrySetupDialog &d) { d.Ports->item(0, 1)->setText("0"); },
         "Port 1 needs an impedance above 0", "Ports", "0"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        p.prompt.shown.clear();
        bool stayed = false;
        QString field, selected;
        PressSetup(p.page, "Set-up", [&](TGeometrySetupDialog &d) {
            row.edit(d);
            d.Buttons->button(QDialogButtonBox::Ok)->click();
            stayed = d.isVisible() && d.result() != QDialog::Accepted;
            QWidget *f = d.focusWidget();
            field = f ? f->objectName() : QString();
            if (auto *e = qobject_cast<QLineEdit *>(f))
                selected = e->selectedText();
            else if (f == d.Ports && d.Ports->currentItem())
                selected = d.Ports->currentItem()->text();
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(field, QString::fromLatin1(row.field));
        EXPECT_EQ(selected, QString::fromLatin1(row.selected));
        ASSERT_FALSE(p.prompt.shown.isEmpty());
        EXPECT_EQ(p.prompt.shown.front(), QString::fromUtf8(row.said));
        EXPECT_EQ(p.Model().Worldwidth, 10);
        EXPECT_EQ(p.Model().LayerCount(), 2);
        EXPECT_FALSE(p.page.CanUndo());
    }

    // A layer that items stand on keeps its row, and the model would not lose it either.
    p.prompt.shown.clear();
    PressSetup(p.page, "Layers", [](TGeometrySetupDialog &d) {
        d.Layers->Table->selectRow(1);
        d.Layers->DeleteButton->click();
        EXPECT_EQ(d.Layers->Table->rowCount(), 2);
        d.Buttons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(p.prompt.shown, QStringList{"The layer \"Layer2\" holds items or ports: delete them first"});
    TGeometrySetup s = SetupOf(p.Model());
    s.Layers.pop_back();
    EXPECT_THROW(ApplySetup(p.Model(), s), ETrellinError);
    EXPECT_EQ(p.Model().LayerCount(), 2);
}

TEST(GeometrySetup, LayersAddedInTheDialogAreChosenAndDrawnOn)
{
    TPage p;
    auto *chooser = p.page.findChild<QComboBox *>(QStringLiteral("GeometryLayer"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->currentText(), "Layer2");

    PressSetup(p.page, "Layers", [](TGeometrySetupDialog &d) {
        EXPECT_EQ(d.Tabs->currentIndex(), 1);
        QTableWidget &t = *d.Layers->Table;
        ASSERT_EQ(t.rowCount(), 2);
        // Columns: name, thickness, colour, visible, Er, loss tangent, conductivity.
        t.item(0, 1)->setText("1.6");
        t.item(0, 4)->setText("4.4");
        t.selectRow(1);
        d.Layers->AddButton->click();
        ASSERT_EQ(t.rowCount(), 3);
        t.item(2, 0)->setText("Ground");
        t.item(2, 1)->setText("0.035");
        {
            const TModalHookScope colour([](QDialog &c) {
                auto *picker = dynamic_cast<QColorDialog *>(&c);
                ASSERT_NE(picker, nullptr);
                picker->setCurrentColor(QColor(0, 0, 255));
                picker->accept();
            });
            emit t.cellDoubleClicked(2, 2);
        }
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    TGeometryModel &m = p.Model();
    ASSERT_EQ(m.LayerCount(), 3);
    EXPECT_EQ(m.GetLayer(0)->Depth, 1.6);
    EXPECT_EQ(m.GetLayer(0)->Er, 4.4);
    EXPECT_EQ(m.GetLayer(2)->Name, "Ground");
    EXPECT_EQ(m.GetLayer(2)->color, TColor(0xFF0000)) << "blue in the file's colour order";
    EXPECT_EQ(m.GetLayer(1)->Getitem(0), p.strip) << "the strip stays on its layer";
    EXPECT_EQ(m.GetPort(0)->Layer, 1);
    EXPECT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->currentText(), "Layer2") << "the active layer stays";

    // The drawing tools draw on the layer chosen.
    chooser->setCurrentIndex(2);
    EXPECT_EQ(m.ActiveLayer()->Name, "Ground");
    Press(p.page, "Rectangle");
    TgeometryEdit &e = p.Edit();
    QTest::mousePress(&e, Qt::LeftButton, {}, e.WorldToPixel({1, 1}));
    QTest::mouseRelease(&e, Qt::LeftButton, {}, e.WorldToPixel({3, 2}));
    ASSERT_EQ(m.GetLayer(2)->count(), 1);
    EXPECT_EQ(m.GetLayer(2)->Getitem(0)->Width(), 2);

    // Undo takes the rectangle, then the layers back; the chooser follows.
    p.page.Undo();
    p.page.Undo();
    EXPECT_EQ(m.LayerCount(), 2);
    EXPECT_EQ(chooser->count(), 2);
    EXPECT_EQ(m.GetLayer(0)->Depth, 3);
}

TEST(GeometrySetup, The3DWindowShowsTheStackOrSaysWhyItCannot)
{
    TPage p;
    EXPECT_EQ(p.page.View3D(), nullptr);
    Press(p.page, "3D");
    TLayout3DView *view = p.page.View3D();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(view->isWindow());
    EXPECT_TRUE(view->Error().isEmpty()) << view->Error().toStdString();
    if (OpenGLUnavailable().isEmpty()) {
        EXPECT_NE(view->findChild<QOpenGLWidget *>(), nullptr);
    } else {
        const auto *label = view->findChild<QLabel *>(QStringLiteral("NoOpenGL"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().startsWith("Error Initializing OpenGL: "));
    }
    // The stack has its depth: the strip on the second layer (0.5 thick)
    // lies at 0.5, the first layer's top (3 more) at 3.5.
    const TLayoutScene3D &scene = view->Scene();
    ASSERT_FALSE(scene.Triangles.empty());
    double lo = 1e300, hi = -1e300;
    for (const auto &t : scene.Triangles)
        for (const TVec3 &v : t.v) {
            lo = std::min(lo, v.z);
            hi = std::max(hi, v.z);
        }
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 0.5);
    double top = 0;
    for (const auto &l : scene.Loops)
        for (const TVec3 &v : l.pts)
            top = std::max(top, v.z);
    EXPECT_EQ(top, 3.5);
    ASSERT_EQ(scene.Labels.size(), 2u);
    EXPECT_EQ(scene.Labels[1].text, "2");
    EXPECT_GT(view->View().WorldDepth, 0);

    // A thicker layer set in the dialog shows in the open window.
    PressSetup(p.page, "Layers", [](TGeometrySetupDialog &d) {
        d.Layers->Table->item(1, 1)->setText("2");
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    double strip = 0;
    for (const auto &t : view->Scene().Triangles)
        strip = std::max(strip, t.v[0].z);
    EXPECT_EQ(strip, 2);

    // Off screen the picture of the scene is drawn where Mesa can draw it.
    const auto blue = [](const QImage &picture) {
        int coloured = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                coloured += picture.pixelColor(x, y).blue() > 150 && picture.pixelColor(x, y).red() < 80;
        return coloured;
    };
    const QImage picture = RenderLayoutScene(view->Scene(), view->View(), QSize(200, 150));
    if (!picture.isNull()) {
        EXPECT_GT(blue(picture), 50) << "the blue strip";
        // Ctrl+C in the window puts its picture on the clipboard.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QImage copied = QGuiApplication::clipboard()->image();
        EXPECT_EQ(copied.size(), view->size());
        EXPECT_GT(blue(copied), 50);
    }

    // A hidden layer keeps its place in the stack without its items.
    PressSetup(p.page, "Layers", [](TGeometrySetupDialog &d) {
        d.Layers->Table->item(1, 3)->setCheckState(Qt::Unchecked);
        d.Buttons->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_TRUE(view->Scene().Triangles.empty());
    EXPECT_FALSE(view->Scene().Loops.empty());
}
