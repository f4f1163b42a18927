/*
 * Fills a modal dialog from one MDIF file and plots its blocks on Smith chart pages. execute
 * borrows the file through D while the dialog runs, fills the file-wide fields and shows the first
 * block; after that the spin box drives ShowBlock. ShowBlock and both plot handlers return at once
 * while D is null. The spin box counts blocks from 1 but D->Blocks counts from 0, so code crossing
 * between them must shift by one.
 */
#include "datapages/MDIFpropsForm.h"

#include "chartpages/FileOpen.h"
#include "chartpages/PlotData.h"
#include "charts/SmithChart.h"
#include "data/DataFileProps.h"
#include "data/MdifFile.h"
#include "ui/ModalDialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TMDIFpropsForm::TMDIFpropsForm(QWidget *parent)
    : TDataFileDialog(parent, QStringLiteral("MDIF File properties"), QStringLiteral("html\\mdif_files.htm"))
{
    resize(343, 260);
    Block = new QGroupBox(QStringLiteral("Block"));
    FBlockForm = new QFormLayout(Block);
    BlockLabel = AddField(FBlockForm, QStringLiteral("Var"), QStringLiteral("BlockLabel"));
    NoPoints = AddField(FBlockForm, QStringLiteral("No Points"), QStringLiteral("NoPoints"));
    MinFreq = AddField(FBlockForm, QStringLiteral("Min Freq"), QStringLiteral("MinFreq"));
    MaxFreq = AddField(FBlockForm, QStringLiteral("Max Freq"), QStringLiteral("MaxFreq"));
    auto *form = new QFormLayout;
    BlockCount = AddField(form, QStringLiteral("Block count"), QStringLiteral("BlockCount"));
    NoPorts = AddField(form, QStringLiteral("No Ports"), QStringLiteral("NoPorts"));
    BlockNo = new QSpinBox;
    BlockNo->setObjectName(QStringLiteral("BlockNo"));
    BlockNo->setMinimum(1);
    form->addRow(QStringLiteral("Block #"), BlockNo);
    connect(BlockNo, &QSpinBox::valueChanged, this, [this](int k) { ShowBlock(k - 1); });
    PlotButton = AddButton(QStringLiteral("Plot"), QStringLiteral("PlotButton"));
    PlotAllButton = AddButton(QStringLiteral("Plot All"), QStringLiteral("PlotAllButton"));
    connect(PlotButton, &QPushButton::clicked, this, [this] { RunReporting([this] { PlotBtnClick(); }); });
    connect(PlotAllButton, &QPushButton::clicked, this, [this] { RunReporting([this] { PlotAllBtnClick(); }); });
    auto *top = new QHBoxLayout;
    top->addWidget(Block);
    top->addLayout(form);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(FButtons);
}

int TMDIFpropsForm::execute(TmdifFile &Afile)
{
    D = &Afile;
    const TMdifProps p = MdifProps(Afile);
    setWindowTitle(p.Caption);
    NoPorts->setText(p.NoPorts);
    BlockCount->setText(QString::number(p.BlockCount));
    // The form layout returns the row's label as a plain QWidget, so its text is set through the
    // property, without a cast to QLabel.
    FBlockForm->labelForField(BlockLabel)->setProperty("text", p.VarLabel);
    {
        // A new maximum or value could emit valueChanged and fill the block fields early. With
        // signals blocked, the ShowBlock(0) below fills them once, even when the spin box already
        // stood at 1.
        const QSignalBlocker quiet(BlockNo);
        // A file without blocks still gets a maximum of 1, which keeps the range from falling
        // below the minimum.
        BlockNo->setMaximum(std::max(p.BlockCount, 1));
        BlockNo->setValue(1);
    }
    ShowBlock(0);
    const int result = ExecModal(*this);
    D = nullptr;
    return result;
}

void TMDIFpropsForm::ShowBlock(int k)
{
    if (!D)
        return;
    const TMdifBlockProps b = MdifBlockProps(*D, k);
    BlockLabel->setText(b.BlockLabel);
    NoPoints->setText(b.NoPoints);
    MinFreq->setText(b.MinFreq);
    MaxFreq->setText(b.MaxFreq);
}

void TMDIFpropsForm::PlotBtnClick()
{
    if (!D)
        return;
    const int k = BlockNo->value() - 1;
    // Without blocks the spin box still reads 1, so k = 0 and 0 >= 0 stops the plot before Blocks
    // is indexed.
    if (k < 0 || k >= D->BlockCount())
        return;
    const Tdatablock &b = D->Blocks[static_cast<std::size_t>(k)];
    TChartFrame *page = AddChart(MdifBlockProps(*D, k).PlotPageName, gtSmith);
    PlotDataBlock(b.Frequencies, b.Values, *page->Smith());
    page->PaintChart();
}

void TMDIFpropsForm::PlotAllBtnClick()
{
    if (!D)
        return;
    TChartFrame *page = AddChart(D->Name, gtSmith);
    PlotMdifFile(*D, *page->Smith());
    page->PaintChart();
}
