/*
 * Supplies what a chart page falls back on while no host is installed, the one shared instance
 * behind that, and the menu texts of the capture items.
 */
#include "chartpages/ChartPageHost.h"

#include <QDesktopServices>
#include <QUrl>

TDraggedItem TChartPageHost::DraggedItem(const QObject *) { return {}; }

bool TChartPageHost::OpenWorkbook(const QString &fileName)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

template <>
TChartPageHost &TSeam<TChartPageHost>::Default()
{
    static TChartPageHost none;
    return none;
}

QString ChartCaptureText(TChartCapture item)
{
    switch (item) {
    case TChartCapture::S11: return QStringLiteral("S11");
    case TChartCapture::S12: return QStringLiteral("S12");
    case TChartCapture::S21: return QStringLiteral("S21");
    case TChartCapture::S22: return QStringLiteral("S22");
    case TChartCapture::Snap: return QStringLiteral("Snap");
    case TChartCapture::Memory: return QStringLiteral("Memory");
    case TChartCapture::Catalog: return QStringLiteral("Catalog");
    case TChartCapture::ScreenSnap: break;
    }
    // Also reached by a value without a case of its own; as there is no default label, compilers
    // can warn when a new item is left out.
    return QStringLiteral("ScreenSnap");
}
