/*
 * Moves the reference plane of a Smith chart's ports while a modal dialog is open. Execute lends
 * the chart to the form for the length of the dialog, and the handlers do nothing when Chart is
 * null. Edits of distance or DK go straight to the chart, followed by a fresh delay and a repaint;
 * closing the dialog does not take them back.
 */
#include "chartpages/RefPlaneForm.h"

#include "analysis/SparamShift.h"
#include "charts/SmithChart.h"
#include "ui/FloatSpinEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QSpinBox>

TRefPlaneForm::TRefPlaneForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle("Reference Plane");
    setObjectName("RefPlaneForm");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *form = new QFormLayout(this);
    PortNo = new QSpinBox(this);
    // The port number indexes refplane directly, so that array needs an entry at 9.
    PortNo->setRange(1, 9);
    form->addRow("Port No", PortNo);
    Distance = new TFloatSpinEdit(this);
    Distance->MinValue = Distance->MaxValue = 0;
    Distance->SetValue(0);
    form->addRow("Distance (mm)", Distance);
    DK = new TFloatSpinEdit(this);
    DK->MinValue = 1;
    DK->MaxValue = 10000;
    DK->SetValue(1);
    form->addRow("DK", DK);
    Delay = new TFloatSpinEdit(this);
    Delay->MinValue = Delay->MaxValue = 0;
    Delay->SetValue(0);
    form->addRow("Delay (pS)", Delay);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QStringLiteral("\\Refplane.htm")); });
    form->addRow(buttons);

    // Connected after the starting values are set, so building the form runs no handler. Distance
    // acts on every change of its text, DK only when editing ends.
    connect(PortNo, &QSpinBox::valueChanged, this, &TRefPlaneForm::PortNoChange);
    connect(Distance, &QLineEdit::textChanged, this, &TRefPlaneForm::DistanceChange);
    // A typed delay does not stay: the plane is re-applied and its own delay shown.
    connect(Delay, &QLineEdit::editingFinished, this, &TRefPlaneForm::DistanceChange);
    connect(DK, &QLineEdit::editingFinished, this, &TRefPlaneForm::DKChange);
}

int TRefPlaneForm::Execute(TSmithChart *AChart)
{
    if (!AChart)
        return QDialog::Rejected;
    // Cleared first so that a handler set off by filling in DK cannot reach a chart from an
    // earlier call.
    Chart = nullptr;
    // The offsets were applied with the chart's DK: shown, and kept for the moves.
    DK->SetValue(AChart->olddk);
    AChart->DK = AChart->olddk;
    Chart = AChart;
    PortNoChange();
    const int result = ExecModal(*this);
    Chart = nullptr;
    return result;
}

void TRefPlaneForm::ShowDelay()
{
    // While this is set DistanceChange returns at once, so showing the delay cannot move the
    // plane.
    FUpdating = true;
    Delay->SetValue(RefPlaneDelay(Distance->Value(), DK->CheckValue(DK->Value())));
    FUpdating = false;
}

// The chart stores metres and the field shows millimetres: 0.005 appears as 5.
void TRefPlaneForm::PortNoChange()
{
    if (!Chart)
        return;
    // Setting the distance refreshes the delay; the plane does not move.
    Distance->SetValue(Chart->refplane[std::size_t(PortNo->value())] * 1000);
    ShowDelay();
}

void TRefPlaneForm::DistanceChange()
{
    if (!Chart || FUpdating)
        return;
    Chart->SetRefPlane(PortNo->value(), Distance->Value());
    ShowDelay();
    Chart->Repaint();
}

void TRefPlaneForm::DKChange()
{
    if (!Chart)
        return;
    Chart->SetRefPlaneDK(DK->CheckValue(DK->Value()));
    // The delay of the port in view (not of the last port moved).
    ShowDelay();
    Chart->Repaint();
}

void TRefPlaneForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QStringLiteral("\\Refplane.htm"));
    QDialog::keyReleaseEvent(e);
}
