#pragma once
// A project tree with the nine roots, whose chart pages are bare XY chart
// controls, and a scripted prompt and name box.

#include "charts/XYchart.h"
#include "platform/UserPrompt.h"
#include "shell/ProjectTree.h"

#include <QTreeWidget>

#include <deque>
#include <optional>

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
        project->MakeChartPage = [](const QString &, int) -> QWidget * { return new TXYchart; };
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
