// Edit > Copy to Clipboard on every chart page kind and view: the picture
// holds the whole chart, no tick label or title cut at its edges.
#include <gtest/gtest.h>

#include "chartpages/ChartFrame.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

namespace {

QString Example(const char *name)
{
    return QString(TRELLIN_EXAMPLES) + "/" + name;
}

TChartFrame *Active()
{
    return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data());
}

// The pixels of the picture's outermost rows and columns that differ from
// its top-left corner: ink that runs over the edge.
QString InkOnTheEdges(const QImage &png)
{
    const QColor back = png.pixelColor(0, 0);
    QStringList where;
    const auto check = [&](const char *edge, int x0, int y0, int dx, int dy, int n) {
        int count = 0, first = -1;
        for (int i = 0; i < n; ++i)
            if (png.pixelColor(x0 + i * dx, y0 + i * dy) != back) {
                ++count;
                if (first < 0)
                    first = i;
            }
        if (count > 0)
            where << QStringLiteral("%1: %2 pixels from %3").arg(QLatin1String(edge)).arg(count).arg(first);
    };
    check("top", 0, 0, 1, 0, png.width());
    check("bottom", 0, png.height() - 1, 1, 0, png.width());
    check("left", 0, 0, 0, 1, png.height());
    check("right", png.width() - 1, 0, 0, 1, png.height());
    return where.join(QStringLiteral("; "));
}

void ClickViewTab(TChartFrame &page, int i)
{
    const std::vector<int> edges = page.GraphTabs->TabEdges();
    QTest::mouseClick(page.GraphTabs, Qt::LeftButton, {},
                      QPoint((edges[std::size_t(i)] + edges[std::size_t(i) + 1]) / 2, page.GraphTabs->height() / 2));
    ASSERT_EQ(page.GraphTabs->TabIndex(), i);
}

} // namespace

TEST(ChartClipboard, NoPageKindOrViewCutsALabelAtThePicturesEdge)
{
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *smith = Active();
    ASSERT_TRUE(smith && smith->Smith());
    const auto copied = [&form]() {
        QGuiApplication::clipboard()->clear();
        QAction *copy = form.Action("Edit/Copy to Clipboard");
        form.Edit1Click(); // the Edit menu opening
        EXPECT_TRUE(copy->isEnabled());
        copy->trigger();
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        return mime ? QImage::fromData(mime->data(QStringLiteral("image/png")), "PNG") : QImage();
    };
    // Every view of the Smith page but the table and the Gate view, which hold no one chart.
    const QStringList tabs = smith->GraphTabs->Tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == QLatin1String("Tabular") || tabs[i] == QLatin1String("Gate"))
            continue;
        SCOPED_TRACE(tabs[i].toStdString());
        ClickViewTab(*smith, i);
        QCoreApplication::processEvents();
        const QImage png = copied();
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(InkOnTheEdges(png), QString()) << "picture " << png.width() << " x " << png.height();
    }
    // XY pages: a chart of each kind the Functions menu makes, two scales too.
    for (const char *command : {"Functions/Log Mag", "Functions/Stability", "Functions/R-X grid ", "Functions/TDR"}) {
        SCOPED_TRACE(command);
        ClickViewTab(*smith, 0);
        smith->SetActive();
        form.Action(command)->trigger();
        ASSERT_TRUE(Active() && Active()->XY());
        QCoreApplication::processEvents();
        const QImage png = copied();
        ASSERT_FALSE(png.isNull());
        EXPECT_EQ(InkOnTheEdges(png), QString()) << "picture " << png.width() << " x " << png.height();
    }
}
