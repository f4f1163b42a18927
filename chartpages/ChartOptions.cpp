/*
 * Builds the dialog's controls and carries a TChartDefaults through them and back. Execute fills
 * the controls with Show, runs the dialog modally and, when it is accepted, assigns what Edited
 * gathers to the shared defaults. The fonts have no control that holds their value: four TFont
 * members do, the font buttons change those, and ShowFonts brings the captions into line. Show and
 * Edited must cover the same fields, because Edited starts from a fresh TChartDefaults and a field
 * left out there would fall back to its initial value on OK.
 */
#include "chartpages/ChartOptions.h"

#include "chartpages/ColourBox.h"
#include "ui/HelpTopics.h"
#include "ui/ModalDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char *const HelpTopic = "html\\chartnav.htm";

// Each button's id is its index in items, so the order of the captions fixes the numbers that Show
// and Edited exchange with the defaults. The group belongs to owner; the returned box has no
// parent until a layout takes it.
QGroupBox *RadioGroup(const QString &title, const QStringList &items, QButtonGroup *&group, QWidget *owner)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i]);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

// An id without a button changes nothing. In a dialog not shown before, that leaves the group with
// no choice, which Edited turns into 0.
void Check(QButtonGroup *group, int id)
{
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}

// The style is not part of the text, so making a font bold alone leaves its caption as it was.
QString FontText(const TFont &f) { return f.Name + ", " + QString::number(f.Size); }

} // namespace

TChartOptions::TChartOptions(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Default Chart Settings"));
    // Writes to the font only after the user confirms; the result tells the button whether its
    // caption needs refreshing.
    ChooseFont = [this](TFont &font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, FontToQFont(font), this);
        if (!ok)
            return false;
        font.Name = chosen.family();
        // Qt gives a point size of -1 for a font sized in pixels; the former size is kept then.
        font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
        // The style is built anew from the chosen font, so a flag the user turned off disappears.
        // Bold with italic gives fsBold | fsItalic.
        font.Style = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                     (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
        return true;
    };

    TraceWidth = new QSpinBox;
    TraceWidth->setRange(1, 10);
    Border = new QComboBox;
    Background = new QComboBox;
    Graph = new QComboBox;
    for (QComboBox *c : {Border, Background, Graph})
        FillColourBox(*c);
    auto *look = new QFormLayout;
    look->addRow(QStringLiteral("Trace width"), TraceWidth);
    look->addRow(QStringLiteral("Border"), Border);
    look->addRow(QStringLiteral("Background"), Background);
    look->addRow(QStringLiteral("Graph"), Graph);

    auto *fonts = new QGroupBox(QStringLiteral("Fonts"));
    auto *fontLayout = new QFormLayout(fonts);
    // The click handler keeps a pointer to one of the font members, which live as long as the
    // dialog. ChooseFont is looked up at each click, so a replacement set after construction takes
    // effect, and an empty one makes the click do nothing.
    const auto fontButton = [this, fontLayout](const QString &caption, TFont *font) {
        auto *b = new QPushButton;
        fontLayout->addRow(caption, b);
        connect(b, &QPushButton::clicked, this, [this, font] {
            if (ChooseFont && ChooseFont(*font))
                ShowFonts();
        });
        return b;
    };
    TitleFontBtn = fontButton(QStringLiteral("Title"), &FTitle);
    AnnFontBtn = fontButton(QStringLiteral("Annotation"), &FAnn);
    MarkerFontBtn = fontButton(QStringLiteral("Markers"), &FMarker);
    SubFontBtn = fontButton(QStringLiteral("Sub-Titles"), &FSub);

    auto *show = new QGroupBox(QStringLiteral("Show"));
    auto *showLayout = new QVBoxLayout(show);
    const auto check = [showLayout](const QString &caption) {
        auto *c = new QCheckBox(caption);
        showLayout->addWidget(c);
        return c;
    };
    BWmarkers = check(QStringLiteral("B/W markers"));
    ShowLegend = check(QStringLiteral("Show Legend"));
    ShowTitle = check(QStringLiteral("Show Title"));
    ShowStartStop = check(QStringLiteral("Show Start/Stop"));
    ShowMarkers = check(QStringLiteral("Show Markers"));
    ShowSegNames = check(QStringLiteral("Show Segment names"));

    // The positions are the stored values: Dotted 0, Dashed 1, Solid 2. Reordering either list
    // would change what saved settings mean.
    QGroupBox *grid = RadioGroup(QStringLiteral("Grid Style"), {"Dotted", "Dashed", "Solid"}, GridStyle, this);
    QGroupBox *view = RadioGroup(QStringLiteral("Vector View"),
                                 {"Zsmith", "Ysmith", "Polar", "Log Mag", "Lin Mag", "Tabular"}, VectorView, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    // Accepting only ends the modal run; the defaults are written by Execute afterwards.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(QString::fromLatin1(HelpTopic)); });

    auto *left = new QVBoxLayout;
    left->addLayout(look);
    left->addWidget(grid);
    left->addWidget(fonts);
    auto *right = new QVBoxLayout;
    right->addWidget(show);
    right->addWidget(view);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    // Adding the nested layouts under this one makes the dialog the parent of the widgets created
    // without one, so it deletes them.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
}

void TChartOptions::Show(const TChartDefaults &d)
{
    TraceWidth->setValue(d.TraceWidth);
    Check(GridStyle, d.GridStyle);
    SelectColour(*Border, d.BorderColour);
    SelectColour(*Background, d.BackgroundColour);
    SelectColour(*Graph, d.GraphColour);
    // The fonts are copied before ShowFonts, which reads the members, not d.
    FTitle = d.TitleFont;
    FAnn = d.AnnFont;
    FMarker = d.MarkerFont;
    FSub = d.SubFont;
    ShowFonts();
    BWmarkers->setChecked(d.BWmarkers);
    ShowLegend->setChecked(d.ShowLegend);
    ShowTitle->setChecked(d.ShowTitle);
    ShowStartStop->setChecked(d.ShowStartStop);
    ShowMarkers->setChecked(d.ShowMarkers);
    ShowSegNames->setChecked(d.ShowSegNames);
    Check(VectorView, d.VectorView);
}

TChartDefaults TChartOptions::Edited() const
{
    TChartDefaults d;
    d.TraceWidth = TraceWidth->value();
    // checkedId is -1 when no button is checked; that becomes 0, the first item.
    d.GridStyle = std::max(0, GridStyle->checkedId());
    d.BorderColour = SelectedColour(*Border);
    d.BackgroundColour = SelectedColour(*Background);
    d.GraphColour = SelectedColour(*Graph);
    d.TitleFont = FTitle;
    d.AnnFont = FAnn;
    d.MarkerFont = FMarker;
    d.SubFont = FSub;
    d.BWmarkers = BWmarkers->isChecked();
    d.ShowLegend = ShowLegend->isChecked();
    d.ShowTitle = ShowTitle->isChecked();
    d.ShowStartStop = ShowStartStop->isChecked();
    d.ShowMarkers = ShowMarkers->isChecked();
    d.ShowSegNames = ShowSegNames->isChecked();
    d.VectorView = std::max(0, VectorView->checkedId());
    return d;
}

int TChartOptions::Execute()
{
    // Reloading on each run discards edits left in the controls by an earlier Cancel.
    Show(ChartDefaults());
    const int result = ExecModal(*this);
    if (result == QDialog::Accepted)
        ChartDefaults() = Edited();
    return result;
}

void TChartOptions::ShowFonts()
{
    TitleFontBtn->setText(FontText(FTitle));
    AnnFontBtn->setText(FontText(FAnn));
    MarkerFontBtn->setText(FontText(FMarker));
    SubFontBtn->setText(FontText(FSub));
}

void TChartOptions::keyReleaseEvent(QKeyEvent *e)
{
    // F1 opens the same topic as the Help button, and the event still reaches QDialog.
    if (e->key() == Qt::Key_F1)
        ShowHelpTopic(QString::fromLatin1(HelpTopic));
    QDialog::keyReleaseEvent(e);
}
