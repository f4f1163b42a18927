// Pages saved with the project come back as the user left them: a TDR page
// with its sliders and its inverse transform, a Smith page's Gate view with
// its split and its properties, a load-pull page with its contour labels, an
// XY page's scale the user fixed.
#include <gtest/gtest.h>

#include "chartpages/ChartDefaults.h"
#include "chartpages/ChartFrame.h"
#include "chartpages/ChartMenus.h"
#include "chartpages/ChartSettings.h"
#include "chartpages/CommandPage.h"
#include "chartpages/FileOpen.h"
#include "chartpages/GatingFrame.h"
#include "chartpages/TDRForm.h"
#include "charts/SmithChart.h"
#include "charts/XYchart.h"
#include "data/FileParser.h"
#include "data/LoadPullFile.h"
#include "layout/LayoutPage.h"
#include "datapages/LoadPullForm.h"
#include "platform/UserPrompt.h"
#include "schematic/Diagram.h"
#include "schematic/SchemFrame.h"
#include "schematic/SymbolLibrary.h"
#include "shell/MainForm.h"
#include "shell/OpenFiles.h"
#include "shell/ProjectFile.h"
#include "shell/ProjectTree.h"
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"
#include "ui/ChartColors.h"
#include "ui/FloatEdit.h"
#include "ui/FloatSpinEdit.h"
#include "ui/ModalDialog.h"
#include "ui/TabbedHeader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

QString Example(const char *name) { return QString(TRELLIN_EXAMPLES) + "/" + name; }
QString LoadPull(const char *name) { return QStringLiteral(TRELLIN_FIXTURES "/data/loadpull/") + name; }

TChartFrame *Active() { return qobject_cast<TChartFrame *>(TPageFrame::ActiveFrame.data()); }

TChartFrame *Chart(TMainForm &form, const QString &name)
{
    return qobject_cast<TChartFrame *>(form.Project().FindChart(name));
}

// Saves the project to a file, closes everything and opens the file again.
void SaveClearLoad(TMainForm &form, const QString &fn)
{
    form.ProjectFile().SaveConfig(fn);
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.Project().Charts().isEmpty());
    form.ProjectFile().LoadConfig(fn);
}

std::vector<double> Ys(const TXYchart &xy, int curve)
{
    std::vector<double> r;
    const Tcurve *c = xy.Getcurve(curve);
    for (int i = 0; c && i < c->Points.count(); ++i)
        r.push_back(c->Points.get(i).y);
    return r;
}

// Equal as far as the project's number text keeps them.
bool Close(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::fabs(b[i])))
            return false;
    return true;
}

QAction *MenuItem(QMenu *menu, const QString &name)
{
    emit menu->aboutToShow();
    for (QAction *a : menu->actions())
        if (a->objectName() == name || a->text() == name)
            return a;
    return nullptr;
}

void Press(QDialog &d, const QString &caption)
{
    for (QPushButton *b : d.findChildren<QPushButton *>())
        if (b->text().remove(u'&') == caption) {
            b->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

} // namespace

TEST(PagesComeBack, ATdrPageKeepsItsSlidersAndItsInverseTransform)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    ASSERT_NE(amp, nullptr);
    TTDRform dialog;
    dialog.FormActivate(*amp);
    dialog.VRange->SetValue(200);
    TChartFrame *tdr = dialog.StartButtonClick();
    ASSERT_NE(tdr, nullptr);
    const QString name = tdr->Caption;
    // The user narrows the band and the range: the curves follow.
    tdr->ScrollBar1->setValue(600);
    tdr->ScrollBar2->setValue(150);
    const std::vector<double> moved = Ys(*tdr->XY(), 0);
    const double stopShown = tdr->Stop->Value();
    ASSERT_GT(stopShown, 0);

    SaveClearLoad(form, dir.filePath("tdr.cfg"));
    tdr = Chart(form, name);
    ASSERT_NE(tdr, nullptr);
    EXPECT_TRUE(tdr->TDRflag);
    ASSERT_NE(tdr->ScrollBar1, nullptr);
    EXPECT_TRUE(tdr->ScrollBar1->isVisibleTo(tdr));
    EXPECT_TRUE(tdr->SliderPanel->isVisibleTo(tdr));
    EXPECT_EQ(tdr->ScrollBar1->value(), 600);
    EXPECT_EQ(tdr->ScrollBar2->value(), 150);
    EXPECT_EQ(tdr->ScrollBar2->maximum(), 400);
    EXPECT_EQ(tdr->ScrollBar3->value(), 0);
    EXPECT_EQ(tdr->ScrollBar1->toolTip(), "TDR Stop Freq");
    EXPECT_DOUBLE_EQ(tdr->Stop->Value(), stopShown);
    EXPECT_TRUE(Close(Ys(*tdr->XY(), 0), moved));

    // The sliders work again: the Smith page is found by its name.
    tdr->ScrollBar1->setValue(1000);
    EXPECT_FALSE(Close(Ys(*tdr->XY(), 0), moved));
    EXPECT_EQ(tdr->ParentChart.data(), Chart(form, "amp"));
    tdr->ScrollBar1->setValue(600);
    EXPECT_TRUE(Close(Ys(*tdr->XY(), 0), moved));

    // The inverse transform is offered and makes its Smith page.
    QAction *inverse = MenuItem(tdr->findChild<TChartMenus *>()->ChartMenu, "InverseTime");
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(inverse->isVisible());
    const int pages = form.Pages()->count();
    {
        TModalHookScope hook([](QDialog &d) { Press(d, "Start"); });
        inverse->trigger();
    }
    EXPECT_EQ(form.Pages()->count(), pages + 1);
    ASSERT_NE(Active(), nullptr);
    EXPECT_TRUE(Active()->Smith() != nullptr);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join("|").toStdString();
}

TEST(PagesComeBack, ATdrPageWhoseSmithPageIsGoneSaysSoAndKeepsItsCurves)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    OpenDataFile(Example("amp.s2p"));
    TTDRform dialog;
    dialog.FormActivate(*Active());
    TChartFrame *tdr = dialog.StartButtonClick();
    ASSERT_NE(tdr, nullptr);
    const QString name = tdr->Caption;
    const QString fn = dir.filePath("tdr.cfg");
    form.ProjectFile().SaveConfig(fn);
    // The file without the Smith page's block.
    QStringList lines = TFileParser(fn);
    const qsizetype from = lines.indexOf("Chart=\"amp\",0");
    ASSERT_GE(from, 0);
    const qsizetype to = lines.indexOf("EndChart", from);
    lines.remove(from, to - from + 1);
    QFile out(fn);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(lines.join("\r\n").toUtf8());
    out.close();
    form.ProjectFile().ClearProject();
    form.ProjectFile().LoadConfig(fn);
    tdr = Chart(form, name);
    ASSERT_NE(tdr, nullptr);
    const std::vector<double> saved = Ys(*tdr->XY(), 0);
    ASSERT_FALSE(saved.empty());
    tdr->ScrollBar1->setValue(500);
    EXPECT_EQ(Ys(*tdr->XY(), 0), saved);
    EXPECT_FALSE(tdr->ScrollBar1->isVisibleTo(tdr));
    EXPECT_TRUE(form.findChild<QLabel *>("Panel6")->text().contains("lost the Smith page"));
}

TEST(PagesComeBack, TheGateViewKeepsItsSplitAndItsPropertiesSetTheGate)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(Example("amp.s2p"));
    TChartFrame *amp = Active();
    amp->GraphTabs->SetTabIndex(9);
    TGatingFrame *gate = amp->Gating;
    ASSERT_NE(gate, nullptr);
    QCoreApplication::processEvents();
    EXPECT_NEAR(gate->SplitFraction(), 0.5, 0.02);

    // "Gating Properties" is there to use: it moves both gate markers.
    QAction *props = MenuItem(gate->findChild<QMenu *>("ImpulseChartPopup"), "Gating Properties");
    ASSERT_NE(props, nullptr);
    EXPECT_TRUE(props->isEnabled());
    {
        TModalHookScope hook([](QDialog &d) {
            d.findChild<TFloatSpinEdit *>("Gate start")->SetValue(0.5);
            d.findChild<TFloatSpinEdit *>("Gate stop")->SetValue(1.5);
            Press(d, "OK");
        });
        props->trigger();
    }
    EXPECT_DOUBLE_EQ(gate->ImpulseChart->GetVmarker(0).Value, 0.5);
    EXPECT_DOUBLE_EQ(gate->ImpulseChart->GetVmarker(1).Value, 1.5);

    // The user drags the splitter up to a third; a resize keeps the share.
    QSplitterHandle *handle = gate->Splitter1->handle(1);
    const QPoint grip = handle->rect().center();
    const int target = gate->height() / 3;
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip.x(), grip.y() - (handle->y() - target)),
                     handle->mapToGlobal(QPointF(grip.x(), grip.y() - (handle->y() - target))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(grip.x(), grip.y() - (handle->y() - target)));
    const double share = gate->SplitFraction();
    EXPECT_NEAR(share, 1.0 / 3, 0.05);
    EXPECT_NEAR(amp->GateSplit, share, 1e-9);
    form.resize(1200, 700);
    QCoreApplication::processEvents();
    EXPECT_NEAR(gate->SplitFraction(), share, 0.01);

    SaveClearLoad(form, dir.filePath("gate.cfg"));
    amp = Chart(form, "amp");
    ASSERT_NE(amp, nullptr);
    EXPECT_NEAR(amp->GateSplit, share, 1e-9);
    // The Gate view is made again when its tab is chosen, at the share kept.
    amp->GraphTabs->SetTabIndex(9);
    ASSERT_NE(amp->Gating, nullptr);
    QCoreApplication::processEvents();
    EXPECT_NEAR(amp->Gating->SplitFraction(), share, 0.01);
    form.close();
}

// Each view a Smith page was left on, the Gate view too, and the chart
// settings' "Normalised Markers" turned off, come back after Save Project
// and a reload, with the page that was in front in front again.
TEST(PagesComeBack, EveryViewTheMarkersReadoutAndThePageInFront)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(Example("amp.s2p"));
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
    TChartFrame *other = Active();
    ASSERT_TRUE(other && other->Smith());
    TChartFrame *amp = Chart(form, "amp");
    ASSERT_TRUE(amp && amp->Smith());
    const QString otherName = other->Caption;

    // Chart Properties, Misc: "Normalised Markers" off, and a polar scale of 5.
    {
        TModalHookScope hook([](QDialog &d) {
            for (QCheckBox *c : d.findChildren<QCheckBox *>())
                if (c->text() == "Normalised Markers")
                    c->setChecked(false);
            d.findChild<QWidget *>("PolarBox")->findChild<QSpinBox *>()->setValue(5);
            Press(d, "OK");
        });
        QAction *properties = MenuItem(amp->findChild<TChartMenus *>()->ChartMenu, "Chart Properties");
        ASSERT_NE(properties, nullptr);
        properties->trigger();
    }
    ASSERT_FALSE(amp->Smith()->NormalisedMarkers());
    ASSERT_EQ(amp->Smith()->Polarscale(), 5);

    auto clickTab = [](TChartFrame &page, int view) {
        const std::vector<int> edges = page.GraphTabs->TabEdges();
        QTest::mouseClick(page.GraphTabs, Qt::LeftButton, {},
                          QPoint((edges[std::size_t(view)] + edges[std::size_t(view) + 1]) / 2,
                                 page.GraphTabs->height() / 2));
    };
    for (int view = 0; view <= 9; ++view) {
        SCOPED_TRACE(view);
        clickTab(*amp, view);
        ASSERT_EQ(amp->view(), view);
        clickTab(*other, 6); // Phase
        // The page in front, by its page tab, changes with the view, so that both orders are seen.
        const QString frontName = (view % 2 ? other : amp)->Caption;
        for (int i = 0; i < form.Pages()->count(); ++i)
            if (form.Pages()->tabText(i) == frontName)
                form.Pages()->setCurrentIndex(i);
        ASSERT_EQ(Active()->Caption, frontName);
        SaveClearLoad(form, dir.filePath("views.cfg"));
        amp = Chart(form, "amp");
        other = Chart(form, otherName);
        ASSERT_TRUE(amp && other);
        EXPECT_EQ(amp->view(), view);
        EXPECT_EQ(amp->GraphTabs->TabIndex(), view);
        EXPECT_EQ(amp->Gating != nullptr && amp->Gating->isVisibleTo(amp), view == 9);
        EXPECT_EQ(other->view(), 6);
        EXPECT_FALSE(amp->Smith()->NormalisedMarkers());
        EXPECT_EQ(amp->Smith()->Polarscale(), 5);
        EXPECT_TRUE(other->Smith()->NormalisedMarkers());
        EXPECT_EQ(other->Smith()->Polarscale(), 1);
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->Caption, frontName);
    }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Closed empty: the default project a later test of this process reads holds none of these pages.
    form.ProjectFile().ClearProject();
    form.close();
}

TEST(PagesComeBack, ALoadPullPageKeepsItsContourLabels)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    // The user's own pages show no segment names; a load-pull page labels its contours all the same.
    const bool before = ChartDefaults().ShowSegNames;
    ChartDefaults().ShowSegNames = false;
    Tloadpullfile d;
    d.ImportFile(LoadPull("amp.lpd"));
    TLoadPullForm dialog(&form);
    dialog.Setup(d);
    {
        TModalHookScope hook([&](QDialog &) { dialog.OKbutton->click(); });
        ASSERT_EQ(dialog.Execute(d), QDialog::Accepted);
    }
    TChartFrame *page = Active();
    ASSERT_NE(page, nullptr);
    const QString name = page->Caption;
    ASSERT_TRUE(page->Smith()->ShowSegNames);
    QStringList labels;
    for (const TVsegment &s : page->Smith()->GetCurve(0)->FSegments)
        labels << s.Name;
    ASSERT_FALSE(labels.isEmpty());

    SaveClearLoad(form, dir.filePath("lp.cfg"));
    page = Chart(form, name);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsLoadPull);
    EXPECT_TRUE(page->Smith()->ShowSegNames);
    QStringList again;
    for (const TVsegment &s : page->Smith()->GetCurve(0)->FSegments)
        again << s.Name;
    EXPECT_EQ(again, labels);
    ChartDefaults().ShowSegNames = before;
}

TEST(PagesComeBack, AScaleTheUserFixedStaysFixed)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    TChartFrame *page = AddChart("Response", gtXY);
    TXYchart &xy = *page->XY();
    const int k = xy.Addcurve("Gain", LeftScale);
    for (int i = 0; i < 5; ++i)
        xy.Addpoint(k, i, 10 + i);
    page->SetActive();
    form.UpdateMenuState(true);
    {
        TModalHookScope hook([](QDialog &d) {
            auto *f = dynamic_cast<TChartForm *>(&d);
            ASSERT_NE(f, nullptr);
            f->Scale[0]->selectAll();
            QTest::keyClicks(f->Scale[0], "42");
            Press(d, "OK");
        });
        form.Action("ChartToolBar/Scales")->trigger();
    }
    ASSERT_TRUE(page->XY()->ScaleFixed(LeftScale));

    SaveClearLoad(form, dir.filePath("fixed.cfg"));
    page = Chart(form, "Response");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->XY()->ScaleFixed(LeftScale));
    EXPECT_FALSE(page->XY()->ScaleFixed(RightScale));
    // A curve added later leaves the user's limit where it is.
    const int more = page->XY()->Addcurve("More", LeftScale);
    page->XY()->Addpoint(more, 0, 100);
    page->FitCurveScale(more);
    EXPECT_EQ(page->XY()->LYmax(), 42);
}

namespace {

// Opens Chart Properties from the page's chart menu, as a user does, runs
// `edit` on the dialog and closes it with that button.
void ChartProperties(TChartFrame &page, const std::function<void(TChartForm &)> &edit, const char *button = "OK")
{
    TModalHookScope hook([&](QDialog &d) {
        auto *f = dynamic_cast<TChartForm *>(&d);
        ASSERT_NE(f, nullptr);
        edit(*f);
        Press(d, button);
    });
    QAction *properties = MenuItem(page.findChild<TChartMenus *>()->ChartMenu, "Chart Properties");
    ASSERT_NE(properties, nullptr);
    properties->trigger();
}

QString Text(double v) { return QString::number(v, 'g', 12); }
QString Text(bool v) { return v ? "on" : "off"; }
QString Text(const TChartFont &f)
{
    return f.Font.family() + " " + Text(f.Font.pointSizeF()) + (f.Font.bold() ? " bold" : "") +
           (f.Font.italic() ? " italic" : "") + " " + f.Color.name();
}

// Every field of the page a user can see: the chart settings as the dialog
// shows them, the view, the markers, vertical markers, texts and comments.
QStringList Fields(TChartFrame &page)
{
    TChartLook l;
    ChartProperties(page, [&](TChartForm &f) {
        QString error;
        EXPECT_TRUE(f.ReadControls(l, error)) << error.toStdString();
    }, "Cancel");
    QStringList out{"View " + QString::number(page.view()),
                    "GridType " + QString::number(l.GridType),
                    "LineWidth " + QString::number(l.LineWidth),
                    "Colours " + QString::number(l.BorderColor) + " " + QString::number(l.BackgroundColor) + " " +
                        QString::number(l.GraphColor),
                    "BWmarkers " + Text(l.BWmarkers),
                    "ShowLegend " + Text(l.ShowLegend),
                    "ShowTitle " + Text(l.ShowTitle),
                    "ShowStartStop " + Text(l.ShowStartStop),
                    "ShowMarkers " + Text(l.ShowMarkers),
                    "ShowSegNames " + Text(l.ShowSegNames),
                    "ShowLeftAxis " + Text(l.ShowLeftAxis),
                    "ShowRightAxis " + Text(l.ShowRightAxis),
                    "Titles " + QStringList{l.Title, l.LeftTitle, l.RightTitle, l.XTitle}.join('|'),
                    "Units " + QStringList{l.LeftUnits, l.RightUnits, l.XUnits}.join('|'),
                    "TitleFont " + Text(l.TitleFont),
                    "XTitleFont " + Text(l.XTitleFont),
                    "YTitleFont " + Text(l.YTitleFont),
                    "MarkerFont " + Text(l.MarkerFont),
                    "AnnotFont " + Text(l.AnnotFont),
                    "Left " + Text(l.LYmin) + " " + Text(l.LYmax),
                    "Right " + Text(l.RYmin) + " " + Text(l.RYmax),
                    "X " + Text(l.Xmin) + " " + Text(l.Xmax),
                    "LogY " + Text(l.LogY),
                    "LogX " + Text(l.LogX),
                    "Intervals " + QString::number(l.Yinterval) + " " + QString::number(l.Xinterval),
                    "MarkerDigits " + QString::number(l.MarkerDigits),
                    "NormalisedMarkers " + Text(l.NormalisedMarkers),
                    "PolarScale " + Text(l.PolarScale)};
    for (const TcurveInfo &c : l.Curves)
        out << "Curve " + QStringList{c.Legend, c.Units, c.Yunits, c.info, Text(c.enabled), QString::number(c.Color),
                                      QString::number(c.scale), QString::number(c.MarkerStyle),
                                      QString::number(c.Linestyle)}
                              .join('|');
    if (TSmithChart *s = page.Smith()) {
        for (int i = 0; i < s->MarkerCount(); ++i) {
            const auto *m = s->GetMarker(i);
            out << "Marker " + (m->Curve ? m->Curve->Legend : QString()) + " " + QString::number(m->Findex) + " " +
                       QString::number(m->Segment) + " type " + QString::number(int(m->charttype)) + " " +
                       Text(m->xpos) + " " + Text(m->ypos) + " " + Text(m->lxpos) + " " + Text(m->lypos) + " " +
                       Text(m->IsDelta) + " " + Text(m->ShowCurve) + " " + Text(m->ShowSeg);
        }
        for (int i = 0; i < s->MarkerVcount(); ++i) {
            const TVmarker v = s->GetVmarker(i);
            out << "VMarker " + Text(v.Value) + " " + Text(v.Width) + " " + QString::number(v.color) + " " +
                       QString::number(v.ReadoutType);
        }
        for (int i = 0; i < s->TextCount(); ++i)
            out << "Text " + s->GetText(i)->Text.join('|');
        out << "Comments " + s->Comments.join('|');
        out << "Z0 " + Text(s->Impedance);
    }
    return out;
}

} // namespace

// A chart page left on each of its views, with every chart setting the
// dialog offers changed, comes back after Save Project in a new main window
// showing exactly what it showed: a Smith page on each view, an XY page.
TEST(PagesComeBack, EveryFieldOfAChartPageOnEveryView)
{
    QTemporaryDir dir;
    const QString fn = dir.filePath("fields.cfg");
    const QString smithFile = QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p");
    const QString xyFile = QStringLiteral(TRELLIN_FIXTURES "/charts/xy_v5.pmy");
    const struct {
        QString file;
        int view; // -1: an XY page
    } cases[] = {{smithFile, 0}, {smithFile, 1}, {smithFile, 2}, {smithFile, 3}, {smithFile, 4}, {smithFile, 5},
                 {smithFile, 6}, {smithFile, 7}, {smithFile, 8}, {smithFile, 9}, {xyFile, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        QStringList before;
        {
            TMainForm form;
            TScriptedPrompt prompt;
            TPromptScope scope(&prompt);
            form.resize(1200, 900);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            OpenDataFile(c.file);
            TChartFrame *page = Active();
            ASSERT_NE(page, nullptr);
            if (c.view >= 0) {
                const std::vector<int> edges = page->GraphTabs->TabEdges();
                QTest::mouseClick(page->GraphTabs, Qt::LeftButton, {},
                                  QPoint((edges[std::size_t(c.view)] + edges[std::size_t(c.view) + 1]) / 2,
                                         page->GraphTabs->height() / 2));
                ASSERT_EQ(page->view(), c.view);
            }
            const int view = c.view;
            ChartProperties(*page, [view](TChartForm &f) {
                f.GridStyle->setCurrentIndex(2);
                f.TraceWidth->setValue(3);
                // An XY page's file keeps neither black-and-white markers nor the marker resolution.
                for (QCheckBox *b : {f.BWmarkers, f.ShowLegend, f.ShowTitle, f.ShowStartStop, f.ShowMarkers,
                                     f.ShowSegNames})
                    if (b->isEnabled() && (view >= 0 || b != f.BWmarkers))
                        b->setChecked(!b->isChecked());
                f.RightVisible->setChecked(true);
                const double scales[6] = {5.0 + view, -35.0 - view, 2.0 + view, -2.0 - view, 1.5, 7.5};
                for (int i = 0; i < 6; ++i)
                    f.Scale[i]->SetValue(scales[i]);
                f.Horiz->setValue(7);
                f.Vert->setValue(6);
                const char *titles[4] = {"The title", "Left", "Right", "Freq"};
                for (int i = 0; i < 4; ++i)
                    f.Titles[i]->setText(titles[i]);
                const char *units[3] = {"lu", "ru", "GHz"};
                for (int i = 0; i < 3; ++i)
                    f.Units[i]->setText(units[i]);
                if (view >= 0)
                    f.MarkerResolution->setValue(5);
                if (f.Normalised->isEnabled())
                    f.Normalised->setChecked(false);
                if (f.PolarScale->isEnabled())
                    f.PolarScale->setValue(3);
                if (f.LogX->isEnabled())
                    f.LogX->setChecked(true);
                TChartFont font;
                font.Font = QFont("DejaVu Serif", 13);
                font.Font.setItalic(true);
                font.Color = QColor(0, 0, 255);
                for (int i = 0; i < 5; ++i)
                    f.SetFont(i, font);
                f.SetCurveColour(0, clLime);
            });
            before = Fields(*page);
            form.ProjectFile().SaveConfig(fn);
            // Closed empty: the default project the next window reads holds no page.
            form.ProjectFile().ClearProject();
            form.close();
        }
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        form.resize(1200, 900);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.ProjectFile().LoadConfig(fn);
        TChartFrame *page = Active();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Fields(*page).join('\n').toStdString(), before.join('\n').toStdString());
        form.ProjectFile().ClearProject();
        form.close();
    }
}

// The default project, read as the program first shows its window, gives
// back the page that was in front when it was written, either of two.
TEST(PagesComeBack, TheDefaultProjectGivesBackThePageInFront)
{
    for (const QString &front : {QStringLiteral("amp"), QStringLiteral("data_ntwk1")}) {
        SCOPED_TRACE(front.toStdString());
        {
            TMainForm form;
            TScriptedPrompt prompt;
            TPromptScope scope(&prompt);
            OpenDataFile(Example("amp.s2p"));
            OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
            for (int i = 0; i < form.Pages()->count(); ++i)
                if (form.Pages()->tabText(i) == front)
                    form.Pages()->setCurrentIndex(i);
            ASSERT_NE(Active(), nullptr);
            ASSERT_EQ(Active()->Caption, front);
            ASSERT_TRUE(form.ProjectFile().SaveConfig(QString())); // the default project
        }
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        form.FormActivate();
        ASSERT_EQ(form.Project().Charts().size(), 2);
        ASSERT_NE(Active(), nullptr);
        EXPECT_EQ(Active()->Caption, front);
        EXPECT_EQ(form.Pages()->tabText(form.Pages()->currentIndex()), front);
        EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
        // Left empty for the later tests of this process.
        form.ProjectFile().ClearProject();
        ASSERT_TRUE(form.ProjectFile().SaveConfig(QString()));
    }
}

// A stability-circle snapshot comes back at the next start with its two
// circles: the file keeps its point and frequency, and the circles are
// worked out again. Before, it read "no circle" and drew nothing.
TEST(PagesComeBack, AStabilityCircleSnapshotDrawsItsCirclesAtTheNextStart)
{
    double Ri = 0, Ro = 0;
    {
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        OpenDataFile(Example("amp.s2p"));
        TChartFrame *page = Active();
        ASSERT_TRUE(page && page->Smith());
        form.Action(QStringLiteral("Tools/Stab Circles"))->trigger();
        ASSERT_TRUE(page->StabCircles());
        page->ScrollBar1->setValue(11); // 12 GHz
        form.Action(QStringLiteral("ToolsToolBar/Stab circle snapshot"))->trigger();
        ASSERT_EQ(page->Smith()->MarkerCount(), 1);
        Ri = page->Smith()->GetMarker(0)->Ri;
        Ro = page->Smith()->GetMarker(0)->Ro;
        ASSERT_GT(Ri, 0);
        ASSERT_GT(Ro, 0);
        ASSERT_TRUE(form.ProjectFile().SaveConfig(QString())); // the default project
    }
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.FormActivate();
    TChartFrame *page = Chart(form, QStringLiteral("amp"));
    ASSERT_TRUE(page && page->Smith());
    TSmithChart &chart = *page->Smith();
    ASSERT_EQ(chart.MarkerCount(), 1);
    const Vectorchart::Tmarker &m = *chart.GetMarker(0);
    EXPECT_EQ(m.Curve, nullptr);
    EXPECT_EQ(m.Freq, 12);
    EXPECT_NEAR(m.Ri, Ri, 1e-12 * Ri);
    EXPECT_NEAR(m.Ro, Ro, 1e-12 * Ro);
    // Drawn: both labels name the frequency, neither says "no circle".
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    chart.GetCanvas(p, img.width(), img.height(), 0, 0, 0, 0, false);
    p.end();
    QStringList labels;
    for (const auto &l : chart.CircleLabels)
        labels << l.Text;
    labels = labels.filter(QRegularExpression(QStringLiteral("^(Source|Load) \\d")));
    ASSERT_EQ(labels.size(), 2) << labels.join(", ").toStdString();
    EXPECT_TRUE(labels[0].startsWith("Source 12")) << labels[0].toStdString();
    EXPECT_TRUE(labels[1].startsWith("Load 12")) << labels[1].toStdString();
    EXPECT_FALSE(labels.join(' ').contains("no circle"));
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Left empty for the later tests of this process.
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.ProjectFile().SaveConfig(QString()));
}

// Pages made by functions (a group delay page, a TDR page, the inverse
// transform of its profile), never saved to a file of their own: File >
// Exit asks nothing, since the default project keeps them, and the next
// start shows them again with their curves.
TEST(PagesComeBack, PagesMadeByFunctionsComeBackAtTheNextStart)
{
    // What each chart page shows: its name, its curves and their point counts.
    const auto pages = [](TMainForm &f) {
        QStringList r;
        for (QWidget *w : f.Project().Charts())
            if (auto *c = qobject_cast<TChartFrame *>(w))
                for (int k = 0; k < c->Curvecount(); ++k)
                    r << c->Caption + ":" +
                             (c->Smith() ? c->Smith()->GetCurve(k)->Legend + "/" +
                                               QString::number(c->Smith()->GetCurve(k)->PointCount(-1))
                                         : c->XY()->Getcurve(k)->Legend + "/" +
                                               QString::number(c->XY()->Getcurve(k)->Points.count()));
        return r;
    };
    QStringList before;
    {
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        form.show();
        OpenDataFile(Example("amp.s2p"));
        TChartFrame *amp = Active();
        ASSERT_NE(amp, nullptr);
        form.Action("Functions/Group Delay")->trigger();
        amp->SetActive();
        form.Action("Functions/TDR")->trigger();
        TChartFrame *tdr = Active();
        ASSERT_TRUE(tdr && tdr->TDRflag);
        {
            TModalHookScope hook([](QDialog &d) { Press(d, "Start"); });
            MenuItem(tdr->findChild<TChartMenus *>()->ChartMenu, "InverseTime")->trigger();
        }
        ASSERT_EQ(Active()->Caption, "Inverse Time transform");
        before = pages(form);
        ASSERT_EQ(before.filter("Inverse Time transform:").size(), 1) << before.join(", ").toStdString();
        ASSERT_EQ(before.filter("amp_Group Delay:").size(), 4) << before.join(", ").toStdString();
        form.Action("File/Exit")->trigger();
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(prompt.asked.isEmpty()) << prompt.asked.join('\n').toStdString();
    }
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.FormActivate();
    EXPECT_EQ(pages(form), before);
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Left empty for the later tests of this process.
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.ProjectFile().SaveConfig(QString()));
}

namespace {

// A click on point i of a chart's curve, as the user marks it.
void ClickPoint(TChartControl &chart, int curve, int i)
{
    QCoreApplication::processEvents();
    chart.repaint();
    int X = 0, Y = 0;
    if (auto *smith = dynamic_cast<TSmithChart *>(&chart)) {
        const Tvectorpoint p = smith->GetCurve(curve)->points[std::size_t(i)];
        smith->Map.ValueToPixel(false, p.Frequency, smith->GetDataValue(p.Data), X, Y);
    } else {
        auto &xy = dynamic_cast<TXYchart &>(chart);
        const Tfpoint p = xy.Getcurve(curve)->Points.get(i);
        xy.ValueToPixel(p.x, p.y, LeftScale, X, Y);
    }
    QTest::mouseClick(&chart, Qt::LeftButton, {}, QPoint(X, Y));
}

// What a chart holds of its markers: "curve:point" per point marker, then
// the vertical markers' values.
QStringList MarkersOf(const TChartModel &chart)
{
    QStringList r;
    for (int i = 0; i < chart.MarkerCount(); ++i)
        r << QString::number(chart.IndexOfCurve(chart.MarkerItem(i)->Curve)) + ":" +
                 QString::number(chart.MarkerItem(i)->Findex);
    for (int i = 0; i < chart.MarkerVcount(); ++i)
        r << "v" + QString::number(chart.GetVmarker(i).Value, 'g', 12);
    return r;
}

} // namespace

// Markers placed on the Gate view (on the gated S21 and on the impulse's
// peak) and the gate moved stay when the view is left and shown again,
// when the project is saved and opened again, and when the page was saved
// on another view, whose Gate view is made later. Before, they were gone
// at every restart and project reopen, while other views' markers came back.
TEST(PagesComeBack, TheGateViewKeepsItsMarkers)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(QStringLiteral(TRELLIN_FIXTURES "/corpus/touchstone/data_ntwk1.s2p"));
    TChartFrame *page = Active();
    ASSERT_TRUE(page && page->Smith());
    const QString name = page->Caption;
    page->GraphTabs->SetTabIndex(9);
    TGatingFrame *gate = page->Gating;
    ASSERT_NE(gate, nullptr);
    QCoreApplication::processEvents();
    const double from = gate->ImpulseChart->Xmin(), to = gate->ImpulseChart->Xmax();
    {
        TModalHookScope hook([&](QDialog &d) {
            d.findChild<TFloatSpinEdit *>("Gate start")->SetValue(from + 0.1 * (to - from));
            d.findChild<TFloatSpinEdit *>("Gate stop")->SetValue(from + 0.6 * (to - from));
            Press(d, "OK");
        });
        MenuItem(gate->findChild<QMenu *>("ImpulseChartPopup"), "Gating Properties")->trigger();
    }
    const int s21 = gate->SmithChart1->IndexOfCurve(gate->SmithChart1->FindcurveX("S[2,1]"));
    ASSERT_GE(s21, 0);
    ClickPoint(*gate->SmithChart1, s21, 20);
    // The impulse's peak.
    const Tcurve &impulse = *gate->ImpulseChart->Getcurve(s21);
    int peak = 0;
    for (int i = 0; i < impulse.Points.count(); ++i)
        if (std::fabs(impulse.Points.get(i).y) > std::fabs(impulse.Points.get(peak).y))
            peak = i;
    ClickPoint(*gate->ImpulseChart, s21, peak);
    const QStringList gated = MarkersOf(*gate->SmithChart1), impulses = MarkersOf(*gate->ImpulseChart);
    // A click stands on the nearest point of the curve clicked.
    ASSERT_EQ(gated.size(), 1);
    EXPECT_TRUE(gated[0].startsWith(QString::number(s21) + ":")) << gated[0].toStdString();
    ASSERT_EQ(impulses.size(), 3) << impulses.join(", ").toStdString();
    EXPECT_TRUE(impulses[0].startsWith(QString::number(s21) + ":")) << impulses[0].toStdString();

    const auto same = [&](TChartFrame *p) {
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Gating, nullptr);
        EXPECT_EQ(MarkersOf(*p->Gating->SmithChart1), gated);
        EXPECT_EQ(MarkersOf(*p->Gating->ImpulseChart), impulses);
    };
    page->GraphTabs->SetTabIndex(3);
    page->GraphTabs->SetTabIndex(9);
    same(page);
    SaveClearLoad(form, dir.filePath("gate.cfg"));
    page = Chart(form, name);
    same(page);
    // Saved on another view: the Gate view made later gets them.
    page->GraphTabs->SetTabIndex(0);
    SaveClearLoad(form, dir.filePath("gate.cfg"));
    page = Chart(form, name);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Gating, nullptr);
    page->GraphTabs->SetTabIndex(9);
    same(page);
    form.ProjectFile().ClearProject();
    form.close();
}

// A page saved on its Smith view and read back: each view never shown is
// fitted to the curves when first shown (Log Mag holds S21's gain, X/Z0
// holds S22), as it was when the page was made. A project written before
// views were marked keeps every view's limits as it stands. Before, the
// views read back never shown cut curves off or missed them entirely.
TEST(PagesComeBack, ViewsNeverShownAreFittedWhenFirstShownAfterAReload)
{
    QTemporaryDir dir;
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.resize(1200, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    OpenDataFile(Example("amp.s2p"));
    ASSERT_EQ(Active()->view(), 0);
    const QString marked = dir.filePath("marked.cfg");
    ASSERT_TRUE(form.ProjectFile().SaveConfig(marked));
    // The same project as an older program wrote it.
    QStringList lines = TFileParser(marked);
    ASSERT_EQ(lines.filter(QRegularExpression("^  Fitted=")).size(), 1);
    lines.removeIf([](const QString &l) { return l.startsWith("  Fitted="); });
    const QString older = dir.filePath("older.cfg");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join("\r\n").toUtf8() + "\r\n");
    }
    for (const QString &fn : {marked, older}) {
        SCOPED_TRACE(fn.toStdString());
        form.ProjectFile().ClearProject();
        form.ProjectFile().LoadConfig(fn);
        TChartFrame *amp = Chart(form, "amp");
        ASSERT_TRUE(amp && amp->Smith());
        for (const int view : {3, 8}) {
            SCOPED_TRACE(view);
            amp->GraphTabs->SetTabIndex(view);
            ASSERT_EQ(amp->view(), view);
            EXPECT_EQ(AxisShowsCurves(*amp->Smith(), TChartAxis::Left), fn == marked);
        }
    }
    form.ProjectFile().ClearProject();
    form.close();
}

// Geometry pages and a schematic's layout page, listed by the default
// project at Exit, are there again at the next start: each geometry by its
// file, the layout with its schematic. A geometry never saved has no file
// to come back from, and the project does not list it. Before, the project
// listed their tabs and the start showed none of them.
TEST(PagesComeBack, GeometryAndLayoutPagesComeBackAtTheNextStart)
{
    ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
    LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    QTemporaryDir dir;
    const QString g1 = dir.filePath("g1.geo"), g2 = dir.filePath("g2.geo");
    ASSERT_TRUE(QFile::copy(TRELLIN_FIXTURES "/layout/two-layers.geo", g1));
    ASSERT_TRUE(QFile::copy(TRELLIN_FIXTURES "/layout/strip-8x10.geo", g2));
    const auto shown = [](TMainForm &f) {
        QStringList r;
        for (int i = 0; i < f.Pages()->count(); ++i)
            if (f.Pages()->isTabVisible(i))
                r << f.Pages()->tabText(i);
        return r;
    };
    QStringList before;
    {
        TMainForm form;
        TScriptedPrompt prompt;
        TPromptScope scope(&prompt);
        form.show();
        form.FormActivate();
        for (const QString &fn : {g1, g2}) {
            prompt.fileNames = {fn};
            form.Action("File/Open")->trigger();
        }
        auto *schematic = qobject_cast<TSchemFrame *>(form.Project().AddSchematic(QStringLiteral("Pad")));
        ASSERT_NE(schematic, nullptr);
        schem::Tsymbol *c1 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 0, 0);
        schem::Tsymbol *c2 = schematic->Addcomponent(QStringLiteral("CAP"), 0, 60, 0);
        schematic->Diagram().Newconnection(c1->Nodes[1].get(), c2->Nodes[0].get());
        schematic->SetActive();
        form.Action(QStringLiteral("SchematicToolbar/Layout"))->trigger();
        ASSERT_NE(qobject_cast<TLayoutFrame *>(TPageFrame::ActiveFrame.data()), nullptr);
        before = shown(form);
        ASSERT_EQ(before, QStringList({"g1", "g2", "Pad", "Pad Layout"}));
        // A geometry drawn and never saved: let go at Exit.
        form.Action("New/Geometry")->trigger();
        prompt.answers = {pbNo};
        form.Action("File/Exit")->trigger();
        ASSERT_FALSE(form.isVisible());
        const QStringList saved = TFileParser(form.ProjectFile().DefaultProjectName());
        EXPECT_TRUE(saved.filter(QRegularExpression("^(Tab|Front)=\"Geometry\"")).isEmpty())
            << saved.filter(QRegularExpression("^(Tab|Front)=")).join('\n').toStdString();
    }
    TMainForm form;
    TScriptedPrompt prompt;
    TPromptScope scope(&prompt);
    form.show();
    form.FormActivate();
    const QStringList after = shown(form);
    for (const char *page : {"g1", "g2", "Pad Layout"})
        EXPECT_TRUE(after.contains(page)) << page << " is not back: " << after.join(", ").toStdString();
    EXPECT_FALSE(after.contains("Geometry"));
    for (TPageFrame *p : form.PageFrames())
        if (p->Kind() == ptgeom) {
            EXPECT_TRUE(p->OwnFile() == g1 || p->OwnFile() == g2) << p->OwnFile().toStdString();
        }
    EXPECT_TRUE(prompt.shown.isEmpty()) << prompt.shown.join('\n').toStdString();
    // Left empty for the later tests of this process.
    for (TPageFrame *p : form.PageFrames())
        if (p->Kind() == ptgeom)
            form.FreePage(p);
    form.ProjectFile().ClearProject();
    ASSERT_TRUE(form.ProjectFile().SaveConfig(QString()));
}
