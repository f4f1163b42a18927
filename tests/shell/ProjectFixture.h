#pragma once
// A project tree with the nine roots, whose chart pages record what the
// tree asks of them, and a scripted prompt and name box.

#include "platform/UserPrompt.h"
#include "shell/ProjectTree.h"
#include "ui/PageFrame.h"

#include <QTreeWidget>

#include <deque>
#include <optional>

// A chart page that answers the save question as told and records renames.
class TRecordingPage : public TPageFrame {
public:
    explicit TRecordingPage(TpageType kind) : TPageFrame(kind, nullptr) {}
    bool IsChart() const override { return Kind() == ptsmith || Kind() == ptxy; }
    bool Cancel = false;     // the save question's answer
    QStringList Legends;     // "old>new" per renamed curve
    QString Caption;
    bool CheckChanged() override { return Cancel; }
    void SetCaption(const QString &name) override { Caption = name; }
    void ChangeLegend(const QString &oldName, const QString &newName) override { Legends << oldName + ">" + newName; }
};

struct TProjectFixture {
    QTreeWidget tree;
    std::unique_ptr<TProjectTree> project;
    TScriptedPrompt prompt;
    TPromptScope scope{&prompt};
    // Answers of the name box: a value, or nothing for Cancel.
    std::deque<std::optional<QString>> names;
    QStringList boxes; // "caption|prompt|value shown"

    TProjectFixture()
    {
        for (const char *root : {"Data Files", "Sweeps", "Limits", "Schematics", "Charts", "Scripts",
                                 "IO Libraries", "Instruments", "Equations"})
            tree.addTopLevelItem(new QTreeWidgetItem(QStringList{root}));
        project = std::make_unique<TProjectTree>(&tree);
        project->MakeChartPage = [](const QString &, int kind) -> QWidget * {
            return new TRecordingPage(kind == 0 ? ptsmith : ptxy);
        };
        project->InputQuery = [this](const QString &caption, const QString &text, QString &value) {
            boxes.append(caption + "|" + text + "|" + value);
            if (names.empty() || !names.front()) {
                if (!names.empty())
                    names.pop_front();
                return false;
            }
            value = *names.front();
            names.pop_front();
            return true;
        };
    }
};
