#pragma once
// What the tests of a schematic page's files and dialogs stand on: the
// program's symbol library and element table, the project's pages as the
// simulator finds them, a host whose shell records the Errors list, and a
// few circuits made in a line.

#include "schematic/SchemFrame.h"
#include "schematic/SchematicHost.h"
#include "schematic/SymbolLibrary.h"

#include "simulator/ElementDefinitions.h"
#include "simulator/NetList.h"
#include "simulator/Sweep.h"
#include "ui/MessagePane.h"
#include "ui/ShellServices.h"

#include <gtest/gtest.h>

// The two texts are equal; else the first line where they part.
inline ::testing::AssertionResult SameLines(const QStringList &a, const QStringList &b)
{
    for (qsizetype k = 0; k < std::max(a.size(), b.size()); ++k)
        if (a.value(k, "<none>") != b.value(k, "<none>"))
            return ::testing::AssertionFailure() << "line " << k + 1 << ": \"" << a.value(k, "<none>").toStdString()
                                                 << "\" against \"" << b.value(k, "<none>").toStdString() << "\"";
    return ::testing::AssertionSuccess();
}

class TPageHarness : public ::testing::Test {
protected:
    class TPages : public TSimulatorServices {
    public:
        std::vector<TSchematicSource *> Schematics() override { return List; }
        void SweepChanged(const TSweep &) override {}
        std::vector<TSchematicSource *> List;
    };
    class THost : public TSchematicHost, public TRecordingShell {
    public:
        QStringList DataSetNames(int) override { return {}; }
        TDraggedItem DraggedItem() override { return {}; }
        QStringList &Errors = Lines[int(TMessageList::Errors)];
    };

    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadSymbolLibrary(TRELLIN_PROGRAM_DIR "/Circuit.vlb"), QString());
        LoadElementDefinitions(TRELLIN_PROGRAM_DIR "/Properties.dat");
    }
    void SetUp() override
    {
        SetSimulatorServices(&pages);
        SetSchematicHost(&host);
        SetShellServices(&host);
    }
    void TearDown() override
    {
        pages.List.clear();
        SetSimulatorServices(nullptr);
        SetSchematicHost(nullptr);
        SetShellServices(nullptr);
    }
    std::unique_ptr<TSchemFrame> Page(const QString &name)
    {
        auto p = std::make_unique<TSchemFrame>(nullptr, name);
        pages.List.push_back(&p->Doc());
        return p;
    }
    static TSchNode *Pin(schem::Tsymbol *s, int k) { return s->Nodes[std::size_t(k)].get(); }
    static void Wire(TSchemFrame &p, TSchNode *a, TSchNode *b)
    {
        ASSERT_TRUE(a && b);
        ASSERT_TRUE(p.Diagram().Newconnection(a, b)) << "no wire between the nodes";
    }
    // P1 - R1(ohms) - P2 between two 50 ohm ports.
    static schem::Tsymbol *SeriesResistor(TSchemFrame &p, double ohms)
    {
        schem::Tsymbol *p1 = p.Addcomponent("PORT", 0, 0, 0);
        schem::Tsymbol *r = p.Addcomponent("RES", 0, 20, 0);
        schem::Tsymbol *p2 = p.Addcomponent("PORT", 0, 50, 0);
        r->Circuit->Properties->find("R")->Value = ohms;
        Wire(p, Pin(p1, 0), Pin(r, 0));
        Wire(p, Pin(r, 1), Pin(p2, 0));
        return r;
    }
    // Frequencies in GHz.
    static TSweep Sweep(double start, double stop, double step)
    {
        TSweep s("f");
        s.start = start;
        s.stop = stop;
        s.step = step;
        return s;
    }

    TPages pages;
    THost host;
};
