// The chart controls on other surfaces than the screen: bitmaps laid out for
// their own size, the clipboard's SVG and PNG, the 3-D view on a canvas with
// margins, printing to PDF.
#include "charts/ChartPicture.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "numeric/Errors.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

void Include(TXYchart &chart, TSoptions option)
{
    TShowoptions o = chart.ShowOptions();
    o.include(option);
    chart.SetShowOptions(o);
}

void FillXY(TXYchart &chart)
{
    Include(chart, SOcoltraces);
    const int a = chart.Addcurve(QStringLiteral("S21"), clRed, LeftScale);
    const int b = chart.Addcurve(QStringLiteral("S11"), clBlue, LeftScale);
    for (int i = 0; i <= 20; ++i) {
        chart.Addpoint(a, i * 0.5, -1 - 0.2 * i);
        chart.Addpoint(b, i * 0.5, -8 + 0.3 * i);
    }
    chart.SetXmin(0);
    chart.SetXmax(10);
    chart.SetLYmin(-10);
    chart.SetLYmax(0);
    chart.SetTitle(QStringLiteral("Amplifier"));
    chart.Initgraph();
}

void FillSmith(TSmithChart &chart)
{
    for (int k = 0; k < 3; ++k) {
        const int c = chart.Addcurve(QStringLiteral("S%1").arg(k + 1), QString());
        for (int i = 0; i <= 10; ++i)
            chart.Addpoint(c, 1e9 + i * 1e8, 0.1 * k - 0.3, 0.05 * i - 0.25);
    }
}

// The root element's name and size of an SVG document; empty when it does not parse.
struct TSvgRoot {
    QString name, viewBox;
};
TSvgRoot ParseSvg(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    TSvgRoot root;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && root.name.isEmpty()) {
            root.name = xml.name().toString();
            root.viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        }
    }
    return xml.hasError() ? TSvgRoot{} : root;
}

// How many pixels of a colour lie in a rectangle.
int CountColour(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

} // namespace

TEST(ChartPicture, GetBitmapLaysOutForTheBitmapWithScaledFonts)
{
    TXYchart chart;
    chart.resize(400, 300);
    FillXY(chart);
    QImage img(1600, 1200, QImage::Format_RGB32);
    chart.GetBitmap(img);
    EXPECT_DOUBLE_EQ(chart.Fontscale(), 2.0);
    EXPECT_GT(chart.Scales().GraphRightPos, 1200);
    EXPECT_GT(chart.Scales().GraphBottomPos, 900);
    // The curves are in the picture.
    EXPECT_GT(CountColour(img, img.rect(), QColor(Qt::red)), 100);

    TSmithChart smith;
    smith.resize(300, 300);
    FillSmith(smith);
    QImage big(600, 600, QImage::Format_RGB32);
    smith.GetBitmap(big);
    // Laid out for the whole picture: the chart's radius follows its size.
    EXPECT_GT(std::abs(smith.Map.w), 200);
    EXPECT_GT(smith.fontscale, 1.0);
}

TEST(ChartPicture, ClipboardHoldsAnSvgAndAPngOfTheControlsSize)
{
    TXYchart xy;
    xy.resize(420, 310);
    FillXY(xy);
    TSmithChart smith;
    smith.resize(330, 280);
    FillSmith(smith);
    smith.SetChartType(Ysmith);
    const std::vector<std::pair<QWidget *, std::function<void()>>> charts = {
        {&xy, [&] { xy.CopyToClipBoard(); }},
        {&smith, [&] { smith.CopyToClipBoard(); }},
        {&xy, [&] {
             xy.SetShow3D(true);
             xy.CopyToClipBoard();
         }},
        {&smith, [&] {
             smith.SetShow3D(true);
             smith.CopyToClipBoard();
         }}};
    for (std::size_t k = 0; k < charts.size(); ++k) {
        SCOPED_TRACE(k);
        QGuiApplication::clipboard()->clear();
        charts[k].second();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(mime, nullptr);
        const TSvgRoot root = ParseSvg(mime->data(QStringLiteral("image/svg+xml")));
        EXPECT_EQ(root.name, QStringLiteral("svg"));
        const QSize size = charts[k].first->size();
        EXPECT_EQ(root.viewBox, QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
        const QImage png = QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG");
        EXPECT_EQ(png.size(), size);
        // Something was drawn: not all one colour.
        EXPECT_LT(CountColour(png, png.rect(), png.pixelColor(0, 0)), png.width() * png.height());
    }
}

TEST(ChartPicture, RenderToCanvasKeepsTheSceneInsideTheMarginsAndTheTitleAtTheTopMargin)
{
    TXYchart chart;
    chart.resize(400, 300);
    FillXY(chart);
    chart.BorderColor = clWhite;
    chart.TopMargin = 70;
    chart.SetShow3D(true);
    const int w = 800, h = 600, ml = 100, mr = 120, mt = 90, mb = 80;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    chart.RenderToCanvas(p, w, h, ml, mr, mt, mb);
    p.end();
    const QColor background = img.pixelColor(0, 0);
    EXPECT_EQ(background.rgb() & 0xF0F0F0, 0xF0F0F0u); // the border colour, 255/256 of white
    // Nothing but the title outside the margins: the side and bottom bands are clear.
    for (const QRect band : {QRect(0, 0, ml, h), QRect(w - mr, 0, mr, h), QRect(0, h - mb, w, mb)})
        EXPECT_EQ(CountColour(img, band, background), band.width() * band.height());
    // The scene is inside: red ribbons and black lines.
    EXPECT_GT(CountColour(img, QRect(ml, mt, w - ml - mr, h - mt - mb), QColor(Qt::black)), 50);
    // The title's ink lies in the rows from the control's top margin, centred.
    int top = h, left = w, right = 0;
    for (int y = 0; y < mt; ++y)
        for (int x = 0; x < w; ++x)
            if (img.pixelColor(x, y) != background) {
                top = std::min(top, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GE(top, 70);
    EXPECT_LT(top, 85);
    EXPECT_NEAR((left + right) / 2.0, w / 2.0, 6);
}

TEST(ChartPicture, PrintingToPdfGivesOnePageLaidOutForThePrintableArea)
{
    QTemporaryDir dir;
    TXYchart chart;
    chart.resize(400, 300);
    FillXY(chart);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    ASSERT_TRUE(PrintChart(chart, printer, QMargins(96, 96, 96, 96)));
    // The pass left its layout in paper units (96 to the inch): the plot
    // spans the page less the one-inch margins.
    const TXYscaleEngine &s = chart.Scales();
    const int width = printer.width() * 96 / 300, height = printer.height() * 96 / 300;
    EXPECT_GT(s.GraphLeftPos, 96);
    EXPECT_LT(s.GraphRightPos, width - 96);
    EXPECT_GT(s.GraphRightPos - s.GraphLeftPos, width - 320);
    EXPECT_GT(s.GraphBottomPos - s.GraphTopPos, height - 384);
    QFile pdf(dir.filePath(QStringLiteral("chart.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray text = pdf.readAll();
    EXPECT_TRUE(text.startsWith("%PDF"));
    EXPECT_EQ(text.count("/Type /Page\n") + text.count("/Type /Page\r") + text.count("/Type /Page "), 1);

    // A Smith chart in 3-D prints its scene.
    TSmithChart smith;
    smith.resize(300, 300);
    FillSmith(smith);
    smith.SetShow3D(true);
    printer.setOutputFileName(dir.filePath(QStringLiteral("smith.pdf")));
    ASSERT_TRUE(PrintChart(smith, printer));
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("smith.pdf"))).size(), 1000);
}

TEST(ChartPicture, PrintToFileHoldsTheChartAndUnwritableNamesRaise)
{
    QTemporaryDir dir;
    TSmithChart smith;
    smith.resize(240, 200);
    FillSmith(smith);
    const QString name = dir.filePath(QStringLiteral("smith.png"));
    smith.PrintToFile(name);
    const QImage img(name);
    EXPECT_EQ(img.size(), QSize(240, 200));
    EXPECT_LT(CountColour(img, img.rect(), img.pixelColor(0, 0)), 240 * 200);
    EXPECT_THROW(smith.PrintToFile(dir.filePath(QStringLiteral("no/such/folder/x.png"))), ETrellinError);
}

// The Smith chart's start and stop stand at the frequency resolution (4
// decimals unless the user chose other): a file whose last frequency is
// written 109.999999992 GHz stops at 110 GHz.
TEST(ChartPicture, StartAndStopAtTheFrequencyResolution)
{
    TSmithChart smith;
    smith.resize(400, 400);
    smith.XUnits = QStringLiteral("GHz");
    smith.ShowFreqs = true;
    const int c = smith.Addcurve(QStringLiteral("S11"), QString());
    for (double f : {75.0, 75.3499999999, 109.649999992, 109.999999992})
        smith.Addpoint(c, f, 0.1, 0.2);
    // The range a page opened from the file gives its chart.
    smith.SetXmin(smith.GetCurve(0)->Minfreq());
    smith.SetXmax(smith.GetCurve(0)->Maxfreq());
    QGuiApplication::clipboard()->clear();
    smith.CopyToClipBoard();
    const QString svg = QString::fromUtf8(QGuiApplication::clipboard()->mimeData()->data("image/svg+xml"));
    EXPECT_TRUE(svg.contains(QStringLiteral("110GHz")));
    EXPECT_TRUE(svg.contains(QStringLiteral("75GHz")));
    EXPECT_FALSE(svg.contains(QStringLiteral("109.999999992")));
}
