/*
 * Shows a geometry's settings in two tabs, reads the fields back into a set-up and hands it to
 * ApplySetup when OK is pressed. Reading and checking both refuse by throwing ESetupRefused, and
 * PointAt turns the value it names into a tab and a field, so the dialog closes only when neither
 * has thrown. Each layer row carries the index its layer had when the dialog was built, so the
 * model's layers must not be reordered while it is open.
 */
#include "layout/GeometrySetupDialog.h"

#include "layout/LayerTable.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/ModalDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text is written by UserNumberText and later read by ReadUserNumber, so the two have to agree
// on the format. The object name lets the field be found with findChild.
QLineEdit *NumberEdit(const QString &name, double v)
{
    auto *e = new QLineEdit(UserNumberText(v));
    e->setObjectName(name);
    return e;
}

// Tests only that the text is a number; the range is left to CheckSetup. It throws the same type
// as CheckSetup, so accept treats both alike. The text "abc" in the width field gives: Box width:
// "abc" is no number.
double Number(const QLineEdit *e, const QString &what, ESetupRefused::TValue value, int index = 0)
{
    double v = 0;
    if (!ReadUserNumber(e->text(), v))
        throw ESetupRefused(QStringLiteral("%1: \"%2\" is no number").arg(what, e->text()), value, index);
    return v;
}

// In the order of DeembedPlanes, since one index serves both. The names also end the fields'
// object names, as in DeembedLeft.
const char *const WallNames[4] = {"Left", "Bottom", "Right", "Top"};

} // namespace

TGeometrySetupDialog::TGeometrySetupDialog(TGeometryModel &model, QWidget *parent)
    : QDialog(parent), Tabs(new QTabWidget), Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)),
      FModel(model)
{
    setWindowTitle(QStringLiteral("Geometry Set-up"));
    BoxWidth = NumberEdit(QStringLiteral("BoxWidth"), model.Worldwidth);
    BoxHeight = NumberEdit(QStringLiteral("BoxHeight"), model.WorldHeight);
    GridX = NumberEdit(QStringLiteral("GridX"), model.XGridSize);
    GridY = NumberEdit(QStringLiteral("GridY"), model.YGridSize);
    // The widgets are made without a parent; adding them to a form, tab or layout gives them one,
    // and so they are deleted with the dialog.
    auto *box = new QWidget;
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("Box width"), BoxWidth);
    form->addRow(QStringLiteral("Box height"), BoxHeight);
    form->addRow(QStringLiteral("Grid x"), GridX);
    form->addRow(QStringLiteral("Grid y"), GridY);
    for (int w = 0; w < 4; ++w) {
        Deembed[std::size_t(w)] =
            NumberEdit(QStringLiteral("Deembed") + QLatin1String(WallNames[w]), model.DeembedPlanes[std::size_t(w)]);
        form->addRow(QStringLiteral("De-embedding, %1 wall").arg(QString::fromLatin1(WallNames[w]).toLower()),
                     Deembed[std::size_t(w)]);
    }
    Ports = new QTableWidget(model.PortCount(), 2);
    Ports->setObjectName(QStringLiteral("Ports"));
    Ports->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Impedance (ohm)")});
    Ports->horizontalHeader()->setStretchLastSection(true);
    Ports->verticalHeader()->hide();
    for (int k = 0; k < model.PortCount(); ++k) {
        auto *number = new QTableWidgetItem(QString::number(model.GetPort(k)->Number));
        // Read takes the impedance column alone, so a number typed here would be lost.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        Ports->setItem(k, 0, number);
        Ports->setItem(k, 1, new QTableWidgetItem(UserNumberText(model.GetPort(k)->Impedance)));
    }
    form->addRow(QStringLiteral("Ports"), Ports);

    std::vector<TLayerRow> rows;
    for (int k = 0; k < model.LayerCount(); ++k) {
        const TgeomLayer *l = model.GetLayer(k);
        TLayerRow r;
        r.Name = l->Name;
        r.Thickness = l->Depth;
        r.Colour = l->color;
        r.Visible = l->visible;
        r.Er = l->Er;
        r.Tand = l->Tand;
        r.Cond = l->Cond;
        r.Map = l->MapName();
        // Read uses this index to find the same layer object again, wherever the row stands by
        // then.
        r.Origin = k;
        // In use means holding items or ports, the same test by which ApplySetup refuses to drop a
        // layer.
        r.InUse = l->count() > 0;
        for (const auto &p : model.Ports)
            r.InUse = r.InUse || p->Layer == k;
        rows.push_back(r);
    }
    Layers = new TLayerTable({lcName, lcThickness, lcColour, lcVisible, lcEr, lcTand, lcCond, lcMap}, rows);

    Tabs->addTab(box, QStringLiteral("Box"));
    Tabs->addTab(Layers, QStringLiteral("Layers"));
    auto *all = new QVBoxLayout(this);
    all->addWidget(Tabs, 1);
    all->addWidget(Buttons);
    connect(Buttons, &QDialogButtonBox::accepted, this, &TGeometrySetupDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TGeometrySetupDialog::reject);
    resize(640, 420);
}

// Starts from the model's present set-up, so the impedance list already has its length, and then
// overwrites the values from the fields. The first field that cannot be read ends the reading, in
// the order box, grid, walls, ports.
TGeometrySetup TGeometrySetupDialog::Read() const
{
    TGeometrySetup s = SetupOf(FModel);
    s.Worldwidth = Number(BoxWidth, QStringLiteral("Box width"), ESetupRefused::BoxWidth);
    s.WorldHeight = Number(BoxHeight, QStringLiteral("Box height"), ESetupRefused::BoxHeight);
    s.XGridSize = Number(GridX, QStringLiteral("Grid x"), ESetupRefused::GridX);
    s.YGridSize = Number(GridY, QStringLiteral("Grid y"), ESetupRefused::GridY);
    for (int w = 0; w < 4; ++w)
        s.DeembedPlanes[std::size_t(w)] =
            Number(Deembed[std::size_t(w)], QStringLiteral("De-embedding, %1 wall").arg(QString::fromLatin1(WallNames[w]).toLower()),
                   ESetupRefused::Deembed, w);
    for (int k = 0; k < Ports->rowCount() && k < int(s.Impedances.size()); ++k) {
        double z = 0;
        // A table cell can be without an item, for which Qt returns null; it is then read as empty
        // text.
        const QString text = Ports->item(k, 1) ? Ports->item(k, 1)->text() : QString();
        if (!ReadUserNumber(text, z))
            throw ESetupRefused(QStringLiteral("Port %1: \"%2\" is no impedance").arg(k + 1).arg(text),
                                ESetupRefused::Impedance, k);
        s.Impedances[std::size_t(k)] = z;
    }
    // The layers are rebuilt from the rows, so the order of the rows becomes the order of the
    // layers and a deleted row is simply missing.
    s.Layers.clear();
    for (const TLayerRow &r : Layers->Rows()) {
        // An Origin of 0 or more keeps the model's own layer object, and with it the items; a
        // negative one asks the model for a new layer. In both cases the row's values go along for
        // ApplySetup to write.
        TgeomLayer *l = r.Origin >= 0 ? FModel.GetLayer(r.Origin) : FModel.NewLayer(r.Name, r.Colour, r.Thickness);
        s.Layers.emplace_back(l, TGeomLayerValues{r.Name, r.Colour, r.Thickness, r.Er, r.Tand, r.Cond, r.Visible, r.Map});
    }
    return s;
}

void TGeometrySetupDialog::accept()
{
    try {
        Changed = ApplySetup(FModel, Read());
    } catch (const ESetupRefused &e) {
        // This handler has to stand before the one for ETrellinError, its base class, which would
        // otherwise catch the refusal and leave no field to point at.
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        PointAt(e.Value, e.Index);
        return;
    } catch (const ETrellinError &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when nothing was thrown. OK on unaltered values closes the dialog as well, with
    // Changed left false.
    QDialog::accept();
}

// The single-line fields share the steps at the end; the ports and layers have tables in place of
// a field, so their cases return before edit, still null, is used.
void TGeometrySetupDialog::PointAt(ESetupRefused::TValue value, int index)
{
    // The refused value selected, to be typed over as the dialog stays open.
    QLineEdit *edit = nullptr;
    switch (value) {
    case ESetupRefused::BoxWidth: edit = BoxWidth; break;
    case ESetupRefused::BoxHeight: edit = BoxHeight; break;
    case ESetupRefused::GridX: edit = GridX; break;
    case ESetupRefused::GridY: edit = GridY; break;
    // The clamp keeps the index within the four fields: 7 would lead to the last wall, the top.
    case ESetupRefused::Deembed: edit = Deembed[std::size_t(std::clamp(index, 0, 3))]; break;
    case ESetupRefused::Impedance:
        Tabs->setCurrentIndex(0);
        if (index >= 0 && index < Ports->rowCount()) {
            Ports->setFocus(Qt::OtherFocusReason);
            Ports->setCurrentCell(index, 1);
        }
        return;
    case ESetupRefused::Layers:
        Tabs->setCurrentIndex(1);
        return;
    }
    // The tab comes to the front first, so that the field is visible when it takes the focus.
    Tabs->setCurrentIndex(0);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

bool EditGeometrySetup(TGeometryModel &model, QWidget *parent, int tab)
{
    TGeometrySetupDialog dialog(model, parent);
    dialog.Tabs->setCurrentIndex(tab);
    // The dialog is a local object and outlives ExecModal, so Changed can still be read. OK
    // without a change gives false, just as Cancel does.
    return ExecModal(dialog) == QDialog::Accepted && dialog.Changed;
}
