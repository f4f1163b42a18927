/*
 * Shows the properties of one IBIS data set in a modal dialog and plots the curves of the chosen
 * model. The constructor builds empty widgets, and execute fills them, points D at the data set
 * and runs the dialog. ModelsBox drives the lower half: its index selects the model for
 * ModelsBoxChange and for both plot commands. D is set just for the length of execute, so the
 * handlers test it before use.
 */
#include "datapages/IBISpropsForm.h"

#include "data/DataFileProps.h"
#include "data/IbisFile.h"
#include "datapages/PlotPage.h"
#include "ui/ModalDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TIBISpropsForm::TIBISpropsForm(QWidget *parent)
    : TDataFileDialog(parent, QStringLiteral("IBIS File properties"), QStringLiteral("html\\IBISfiles.htm"))
{
    resize(380, 420);
    auto *form = new QFormLayout;
    IBISver = AddField(form, QStringLiteral("IBIS ver"), QStringLiteral("IBISver"));
    Manufacturer = AddField(form, QStringLiteral("Manufacturer"), QStringLiteral("Manufacturer"));
    RLCgrid = new QTableWidget(3, 3);
    RLCgrid->setObjectName(QStringLiteral("RLCgrid"));
    RLCgrid->setHorizontalHeaderLabels({"Typ", "Min", "Max"});
    RLCgrid->setVerticalHeaderLabels({"R", "L", "C"});
    RLCgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 3; ++c)
        RLCgrid->setColumnWidth(c, 90);
    // All three rows in view, without a scroll bar.
    RLCgrid->verticalHeader()->setDefaultSectionSize(RLCgrid->fontMetrics().height() + 8);
    RLCgrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RLCgrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed height is the header, three rows and the frame at top and bottom. With a font 16
    // pixels high a row is 24, so the rows take 72. The section size must be set before this line,
    // as it is read back here.
    RLCgrid->setFixedHeight(RLCgrid->horizontalHeader()->sizeHint().height() + 3 * RLCgrid->verticalHeader()->defaultSectionSize() + 2 * RLCgrid->frameWidth());
    auto *model = new QGroupBox(QStringLiteral("Model"));
    auto *modelForm = new QFormLayout(model);
    ModelsBox = new QComboBox;
    ModelsBox->setObjectName(QStringLiteral("ModelsBox"));
    modelForm->addRow(QStringLiteral("Name"), ModelsBox);
    IOtype = AddField(modelForm, QStringLiteral("Type"), QStringLiteral("IOtype"));
    Polarity = AddField(modelForm, QStringLiteral("Polarity"), QStringLiteral("Polarity"));
    Enable = AddField(modelForm, QStringLiteral("Enable"), QStringLiteral("Enable"));
    Vinl = AddField(modelForm, QStringLiteral("Vinl"), QStringLiteral("Vinl"));
    Vinh = AddField(modelForm, QStringLiteral("Vinh"), QStringLiteral("Vinh"));
    connect(ModelsBox, &QComboBox::currentIndexChanged, this, [this] { ModelsBoxChange(); });
    PlotIVButton = AddButton(QStringLiteral("Plot IV"), QStringLiteral("PlotIVButton"));
    PlotVTButton = AddButton(QStringLiteral("Plot VT"), QStringLiteral("PlotVTButton"));
    // Both plot commands run inside RunReporting, so a plot that throws is reported and the dialog
    // stays open.
    connect(PlotIVButton, &QPushButton::clicked, this, [this] { RunReporting([this] { PlotIVBtnClick(); }); });
    connect(PlotVTButton, &QPushButton::clicked, this, [this] { RunReporting([this] { PlotVTBtnClick(); }); });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Package parasitics")));
    layout->addWidget(RLCgrid);
    layout->addWidget(model);
    // Here the button row of the base class gets its place and its buttons their parent: Plot IV,
    // Plot VT, OK, Help from left to right.
    layout->addLayout(FButtons);
}

int TIBISpropsForm::execute(TIbisFile &Afile)
{
    D = &Afile;
    const TIbisProps p = IbisProps(Afile);
    setWindowTitle(p.Caption);
    IBISver->setText(p.IBISver);
    Manufacturer->setText(p.Manufacturer);
    // The order of the lists must match the R, L, C row headers. A list shorter than three fills
    // just the cells it has entries for.
    const QStringList *rows[] = {&p.Rpkg, &p.Lpkg, &p.Cpkg};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3 && c < rows[r]->size(); ++c)
            RLCgrid->setItem(r, c, new QTableWidgetItem(rows[r]->at(c)));
    {
        // Clearing and filling the box would run ModelsBoxChange for passing states. With its
        // signals blocked, the one call after this block shows the first model, and it is needed
        // even when the index has not changed.
        const QSignalBlocker quiet(ModelsBox);
        ModelsBox->clear();
        ModelsBox->addItems(p.Models);
        ModelsBox->setCurrentIndex(p.Models.isEmpty() ? -1 : 0);
    }
    ModelsBoxChange();
    const int result = ExecModal(*this);
    // The data set belongs to the caller, so the pointer is not kept once the dialog has closed.
    D = nullptr;
    return result;
}

void TIBISpropsForm::ModelsBoxChange()
{
    // Without a data set the default-made properties blank the model's fields.
    const TIbisModelProps m = D ? IbisModelProps(*D, ModelsBox->currentIndex()) : TIbisModelProps{};
    IOtype->setText(m.ModelType);
    Polarity->setText(m.Polarity);
    Enable->setText(m.Enable);
    Vinl->setText(m.Vinl);
    Vinh->setText(m.Vinh);
}

void TIBISpropsForm::PlotIVBtnClick()
{
    // An index of -1 means that the file lists no model, and the command then does nothing.
    if (D && ModelsBox->currentIndex() >= 0)
        PlotOnNewPage(IbisIVPlot(*D, ModelsBox->currentIndex()));
}

void TIBISpropsForm::PlotVTBtnClick()
{
    if (D && ModelsBox->currentIndex() >= 0)
        PlotOnNewPage(IbisVTPlot(*D, ModelsBox->currentIndex()));
}
