// The main window's part of the settings file: window layout in [Main], the
// recent files in [recent]; and the trace lists read at creation.
#include "shell/MainForm.h"

#include "platform/IniFile.h"
#include "ui/DialogPrompt.h"
#include "ui/ModalDialog.h"
#include "shell/OptionsForm.h"
#include "shell/ShellGlobals.h"
#include "shell/TraceLists.h"

#include <QAction>
#include <QFileInfo>
#include <QToolBar>

#include <algorithm>
#include <map>

namespace {

// Restores the main window from the settings file and saves it back. ReadLayout reads toolbar
// positions, size, panes and recent files, leaving the toolbar rows to ApplyToolbarPositions;
// WriteLayout stores the same state. Both pair BarKeys with Toolbars() by index, so the two orders
// must agree. ReadLayout needs SettingsIni to exist, while WriteLayout does nothing without it.
const QString Main = QStringLiteral("Main");
// Settings keys of the toolbars, in the order they are read.
const char *const BarKeys[] = {"Chartbar", "Toolsbar", "Systembar", "Schembar", "Capturebar"};

} // namespace

void TMainForm::ReadLayout()
{
    TIniFile &ini = *SettingsIni;
    const QList<QToolBar *> bars = Toolbars();
    std::vector<std::pair<QPoint, QToolBar *>> stored;
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        const QString key = QString::fromLatin1(BarKeys[i]);
        const int top = ini.ReadInteger(Main, key + QStringLiteral("top"), 0);
        const int left = ini.ReadInteger(Main, key + QStringLiteral("left"), 0);
        // With every position zero or missing, as before the first save, the bars stay where they
        // are.
        any = any || top > 0 || left > 0;
        stored.push_back({QPoint(std::max(left, 0), std::max(top, 0)), bars[i]});
    }
    if (any)
        ApplyToolbarPositions(stored);
    const int w = ini.ReadInteger(Main, QStringLiteral("Width"), 0);
    const int h = ini.ReadInteger(Main, QStringLiteral("Height"), 0);
    // A missing or non-positive dimension keeps the window's current one.
    if (w > 0 && h > 0)
        resize(w, h);
    else if (w > 0)
        resize(w, height());
    else if (h > 0)
        resize(width(), h);
    SetMessagePaneVisible(ini.ReadBool(Main, QStringLiteral("ViewMessPane"), true));
    SetProjectPaneVisible(ini.ReadBool(Main, QStringLiteral("ViewPrjPane"), true));
    if (ini.ReadBool(Main, QStringLiteral("ViewStyle"), false))
        SetViewAsForms(true);

    FileHistory.clear();
    // Drops the three characters of key and equals sign: "F0=C:\a.prj" gives "C:\a.prj".
    for (const QString &line : ini.ReadSectionValues(QStringLiteral("recent")))
        FileHistory << line.mid(3);
    // The first file dialog starts where the last file used lies.
    if (FileDialogFolder().isEmpty() && !FileHistory.isEmpty())
        SetFileDialogFolder(QFileInfo(FileHistory.first()).absolutePath());
}

// Lays the toolbars out in rows by their stored top, each row ordered by left.
void TMainForm::ApplyToolbarPositions(const std::vector<std::pair<QPoint, QToolBar *>> &stored)
{
    auto order = stored;
    // Left decides only between equal tops; bars equal in both keep the order of BarKeys.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) {
        return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
    });
    const int rowHeight = std::max(ChartToolBar->sizeHint().height(), 1);
    int rowTop = -1;
    for (const auto &[pos, bar] : order) {
        // removeToolBar hides the bar, so its state is taken first and put back after adding.
        // isHidden also gives the right answer before the window itself is shown, when isVisible
        // would be false.
        const bool visible = !bar->isHidden();
        removeToolBar(bar);
        // A bar starts a new row when it lies at least half a bar height below the row's first
        // bar. With a height of 30, tops 0, 4 and 32 give two rows: 4 is under 15, 32 is not.
        if (rowTop >= 0 && pos.y() - rowTop >= rowHeight / 2)
            addToolBarBreak(Qt::TopToolBarArea);
        if (rowTop < 0 || pos.y() - rowTop >= rowHeight / 2)
            rowTop = pos.y();
        addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(visible);
    }
}

void TMainForm::WriteLayout()
{
    if (!SettingsIni)
        return;
    TIniFile &ini = *SettingsIni;
    const QList<QToolBar *> bars = Toolbars();
    for (int i = 0; i < 5; ++i) {
        const QString key = QString::fromLatin1(BarKeys[i]);
        ini.WriteInteger(Main, key + QStringLiteral("top"), bars[i]->geometry().top());
        ini.WriteInteger(Main, key + QStringLiteral("left"), bars[i]->geometry().left());
    }
    // A maximized or minimized window stores its normal size, which the next start then restores.
    const QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    ini.WriteInteger(Main, QStringLiteral("Width"), g.width());
    ini.WriteInteger(Main, QStringLiteral("Height"), g.height());
    ini.WriteBool(Main, QStringLiteral("ViewMessPane"), MessagePaneVisible());
    ini.WriteBool(Main, QStringLiteral("ViewPrjPane"), ProjectPaneVisible());
    ini.WriteBool(Main, QStringLiteral("Viewstyle"), ViewAsForms());
    // An empty history leaves the stored list untouched. Otherwise erasing first removes leftover
    // entries of a longer list, and the limit of eight keeps the index to one digit, as
    // ReadLayout's fixed prefix length requires.
    if (!FileHistory.isEmpty()) {
        ini.EraseSection(QStringLiteral("recent"));
        for (int i = 0; i < FileHistory.size() && i < 8; ++i)
            ini.WriteString(QStringLiteral("recent"), QStringLiteral("F") + QString::number(i), FileHistory[i]);
    }
}

void TMainForm::LoadTraceLists()
{
    // The name is appended directly, so ProgramFolder must end with a separator.
    TTraceLists lists = ReadTraceLists(ProgramFolder + QStringLiteral("Itraces.txt"));
    SpecanaTraces = std::move(lists.Specana);
    ScalarTraces = std::move(lists.Scalar);
    ScopeTraces = std::move(lists.Scope);
    NFmeterTraces = std::move(lists.NFmeter);
}

void TMainForm::ShowOptions()
{
    if (TOptionsForm *options = TheOptionsForm())
        options->Execute();
}
