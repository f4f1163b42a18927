#pragma once
// Items of the project tree dropped on a chart page: a measurement gets an
// empty curve of its name that the next simulation run fills; a Touchstone
// or MDIF data set is plotted, one curve per S-parameter. The page learns
// what is dragged from the project through TChartDropHost, which the shell
// installs; until then (and in tests that install none) nothing is taken.

#include <QString>

class QObject;
class TChartFrame;
class TmdifFile;
class TtouchstoneFile;

// What the project tree's selected node carries while it is dragged.
struct TChartDragItem {
    enum TKind { None, Measurement, Touchstone, Mdif } Kind = None;
    QString Name;  // a measurement's name
    QString Units; // the units of a measurement's X sweep
    const TtouchstoneFile *TouchstoneData = nullptr;
    const TmdifFile *MdifData = nullptr;
};

class TChartDropHost {
public:
    virtual ~TChartDropHost() = default;
    // What a drag that started at source carries; None unless it comes
    // from the project tree.
    virtual TChartDragItem DraggedItem(const QObject *source) = 0;
};

TChartDropHost &ChartDropHost();
// Installs the host (not owned); nullptr restores the default.
void SetChartDropHost(TChartDropHost *host);

// Whether a page takes the item: a measurement or a network data set.
bool AcceptsDrop(const TChartDragItem &item);
// Adds the measurement's curve (none when the page has a curve of that name
// already) or plots the data set, then fits the X scale. False when the
// item is refused.
bool DropOnChart(TChartFrame &page, const TChartDragItem &item);
// Hands drags over and drops onto the page's chart to the two above.
void InstallChartDrops(TChartFrame &page);
