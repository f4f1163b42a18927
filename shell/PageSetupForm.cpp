/*
 * Lets the user choose paper, orientation and margins while a sample shows the resulting sheet.
 * The controls hold the state: Layout builds a page layout from them on each call, and both the
 * margin limits and the sample are worked out from that. A change of paper or orientation goes
 * through PaperChanged, which sets new limits and repaints; a change of margin only repaints.
 */
#include "shell/PageSetupForm.h"

#include "shell/PagePicture.h"
#include "ui/PaperUnits.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The sizes offered; a layout of another size adds its own to the list.
constexpr QPageSize::PageSizeId Sizes[] = {QPageSize::A3,     QPageSize::A4,        QPageSize::A5,
                                           QPageSize::B5,     QPageSize::Letter,    QPageSize::Legal,
                                           QPageSize::Tabloid, QPageSize::Executive};

// Keeps nothing of its own: each paint asks the form, so the sample shows the controls as they are
// at that moment.
class TSample : public QWidget {
public:
    explicit TSample(TPageSetupForm &form) : QWidget(&form), FForm(form)
    {
        setObjectName(QStringLiteral("Sample"));
        setMinimumSize(220, 220);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FForm.PaintSample(p, size());
    }

private:
    TPageSetupForm &FForm;
};

// The decimals and the range are set before the value because the box rounds and limits what it is
// given: 12.34 becomes 12.3. The wide range is provisional; PaperChanged narrows it to the paper.
QDoubleSpinBox *MarginBox(const char *name, double mm)
{
    auto *box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(1);
    box->setRange(0, 1000);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(mm);
    return box;
}

} // namespace

TPageSetupForm::TPageSetupForm(const QPageLayout &layout, QWidget *page, QWidget *parent)
    : QDialog(parent), FPage(page)
{
    setObjectName(QStringLiteral("PageSetupForm"));
    setWindowTitle(QStringLiteral("Page Setup"));

    FSize = new QComboBox;
    FSize->setObjectName(QStringLiteral("Size"));
    for (QPageSize::PageSizeId id : Sizes)
        FSize->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    const QPageSize own = layout.pageSize();
    // Sizes are compared by their dimensions, so a layout whose size goes by another name still
    // finds its entry. An unlisted valid size is appended and chosen; an invalid one leaves -1,
    // which falls back to the first entry, A3.
    int at = -1;
    for (int i = 0; i < FSize->count(); ++i)
        if (FSize->itemData(i).value<QPageSize>().isEquivalentTo(own))
            at = i;
    if (at < 0 && own.isValid()) {
        FSize->addItem(own.name(), QVariant::fromValue(own));
        at = FSize->count() - 1;
    }
    FSize->setCurrentIndex(std::max(at, 0));

    FPortrait = new QRadioButton(QStringLiteral("Portrait"));
    FLandscape = new QRadioButton(QStringLiteral("Landscape"));
    FPortrait->setObjectName(QStringLiteral("Portrait"));
    FLandscape->setObjectName(QStringLiteral("Landscape"));
    (layout.orientation() == QPageLayout::Landscape ? FLandscape : FPortrait)->setChecked(true);

    const QMarginsF mm = layout.margins(QPageLayout::Millimeter);
    FLeft = MarginBox("Left", mm.left());
    FRight = MarginBox("Right", mm.right());
    FTop = MarginBox("Top", mm.top());
    FBottom = MarginBox("Bottom", mm.bottom());

    auto *paper = new QGroupBox(QStringLiteral("Paper"));
    auto *paperForm = new QFormLayout(paper);
    paperForm->addRow(QStringLiteral("Size"), FSize);
    auto *orientation = new QGroupBox(QStringLiteral("Orientation"));
    auto *orientationBox = new QVBoxLayout(orientation);
    orientationBox->addWidget(FPortrait);
    orientationBox->addWidget(FLandscape);
    auto *margins = new QGroupBox(QStringLiteral("Margins (millimetres)"));
    auto *marginsForm = new QFormLayout(margins);
    marginsForm->addRow(QStringLiteral("Left"), FLeft);
    marginsForm->addRow(QStringLiteral("Right"), FRight);
    marginsForm->addRow(QStringLiteral("Top"), FTop);
    marginsForm->addRow(QStringLiteral("Bottom"), FBottom);

    FSample = new TSample(*this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *controls = new QVBoxLayout;
    controls->addWidget(paper);
    controls->addWidget(orientation);
    controls->addWidget(margins);
    controls->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(FSample, 1);
    top->addLayout(controls);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(buttons);

    // Connected once the controls have their starting values and the sample exists, so
    // PaperChanged does not run on a half-built dialog. One radio button is enough, as choosing
    // either toggles Portrait.
    connect(FSize, &QComboBox::currentIndexChanged, this, &TPageSetupForm::PaperChanged);
    connect(FPortrait, &QRadioButton::toggled, this, &TPageSetupForm::PaperChanged);
    for (QDoubleSpinBox *box : {FLeft, FRight, FTop, FBottom})
        connect(box, &QDoubleSpinBox::valueChanged, FSample, qOverload<>(&QWidget::update));
    PaperChanged();
    resize(620, 420);
}

// On A4 portrait, 210 mm wide, left and right may each reach 94.5 mm, which leaves 21 mm between
// them. A margin above its new limit is lowered to it and is not raised again when larger paper is
// chosen.
void TPageSetupForm::PaperChanged()
{
    // Opposite margins leave at least a tenth of the paper between them.
    const QSizeF paper = Layout().fullRect(QPageLayout::Millimeter).size();
    for (QDoubleSpinBox *box : {FLeft, FRight})
        box->setMaximum(paper.width() * 0.45);
    for (QDoubleSpinBox *box : {FTop, FBottom})
        box->setMaximum(paper.height() * 0.45);
    FSample->update();
}

QPageLayout TPageSetupForm::Layout() const
{
    QPageLayout layout(FSize->currentData().value<QPageSize>(),
                       FPortrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape, QMarginsF(),
                       QPageLayout::Millimeter);
    // QMarginsF takes left, top, right, bottom, which is not the order in which the boxes are laid
    // out.
    layout.setMargins(QMarginsF(FLeft->value(), FTop->value(), FRight->value(), FBottom->value()));
    return layout;
}

void TPageSetupForm::PaintSample(QPainter &p, QSize size) const
{
    p.fillRect(QRect(QPoint(), size), palette().window());
    const QPageLayout layout = Layout();
    const QSize sheet = PaperSheet(layout);
    // The paper as large as the sample allows, with a little room for its shadow.
    const double k = std::min((size.width() - 16.0) / sheet.width(), (size.height() - 16.0) / sheet.height());
    // A sample no more than 16 pixels wide or high has no room for a sheet and shows just the
    // background.
    if (k <= 0)
        return;
    // A sheet of 1000 x 1500 in a sample of 316 x 316 gets the smaller of 0.3 and 0.2 as its
    // scale, so it is shown as 200 x 300 at (58, 8).
    const QSizeF shown(sheet.width() * k, sheet.height() * k);
    const QPointF at((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2);
    // The shadow is painted first and the paper over it, leaving a strip of 4 pixels at the right
    // and bottom.
    p.fillRect(QRectF(at + QPointF(4, 4), shown), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRectF(at, shown), Qt::white);
    p.save();
    p.translate(at);
    p.scale(k, k);
    // Set after the scaling, so it is in paper units; it keeps the page's drawing from running off
    // the sheet.
    p.setClipRect(QRect(QPoint(), sheet));
    const QMargins margins = layout.marginsPixels(PaperUnitsPerInch);
    // The pointer becomes null if the page is destroyed while the dialog is open; the sheet is
    // then drawn empty.
    if (FPage)
        DrawPage(FPage, p, sheet.width(), sheet.height(), margins);
    // A pen of width 0 stays one pixel wide whatever the scale.
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(), sheet).marginsRemoved(margins));
    p.restore();
    // Drawn after the restore, in sample pixels and free of the clip, so the outline covers the
    // sheet's edge evenly.
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at, shown));
}
