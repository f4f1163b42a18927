#pragma once
// The chart page's popup menus and what they do: the chart menu on the
// chart's background, the curve menu on a curve point (one for XY and one
// for Smith charts), the marker menu and the text menu, and the page's
// answer to double clicks by region. Each item runs a handler named after
// it; the dialogs it opens are the chart dialogs of this folder.

#include <QObject>

#include <QString>

#include <functional>

class QMenu;
class TChartFrame;

class TChartMenus : public QObject {
    Q_OBJECT
public:
    // Builds the menus and hands them and the double-click event to the page's chart.
    explicit TChartMenus(TChartFrame &page);

    QMenu *ChartMenu = nullptr;
    QMenu *CurveMenu = nullptr;
    QMenu *MarkerMenu = nullptr;
    QMenu *TextMenu = nullptr;
    QMenu *LimitMenu = nullptr; // "Add Limit Line" of the XY curve menu

    // Before the chart menu and the XY curve menu open.
    void ChartPopupPopup();
    void XYpopupPopup();

    // ---- Chart menu
    void Properties1Click();
    void ApplyStyleClick();
    void MergeFile1Click();
    void AddCurveClick();
    void AddTextClick();
    void AddVmarkerClick();
    void IndexModeClick();
    void GroupSelectedClick();

    // ---- Curve menus
    void CurvePropertiesClick();
    void DisableCurveClick();
    void ExplodeCurveClick();
    void ThickenClick();
    void ThinClick();
    void AddMarkerClick(bool delta);
    // "XYPeakFind" searches the peak, any other name the minimum.
    void XYPeakFindClick(const QString &name);
    void SmithPeakFindClick(bool peak);
    void AddLimitClick(const QString &caption);
    void RemoveLimitClick();
    void TrendLineClick();
    void Smooth1Click();
    void EditCurveDataClick();
    void InsertBeforeClick();
    void AddNewPointClick();
    void DeletePointClick();
    void SetMaxFreqClick();
    void SetMinFreqClick();
    void Smooth2Click();
    // The trace math dialog for the chart and the selected point's curve.
    void TraceMathClick();

    // ---- Marker and text menus
    void MarkerPropertiesClick();
    void DeleteMarkerClick();
    void TextPropertiesClick();
    void DeleteTextClick();

    // 1 title area, 2 an axis, 3 the legend, 4 a marker, 5 a text.
    void XYChartDblClick(int Item);

    // The curve menu of each kind of chart (its page kind chooses).
    void BuildXYCurveMenu();
    void BuildSmithCurveMenu();

private:
    void BuildChartMenu();
    // The items both curve menus begin with; Explode only on XY pages.
    void AddCurveItems(QMenu *m, bool explode);
    // The curve, segment and point of the chart's selected point; false when there is none.
    bool SelectedPoint(int &curve, int &seg, int &index) const;
    void ChartChanged();

    TChartFrame &FPage;
};

// Gives a chart page its menus (the page owns them).
TChartMenus *InstallChartMenus(TChartFrame &page);
