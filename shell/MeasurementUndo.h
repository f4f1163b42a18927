#pragma once
// The project's half of adding a measurement as one undo step of its chart
// page: the page records its new curve, this record the measurement's place
// in the project tree, both between one pair of compound markers. Undo takes
// the measurement out of the tree (the record owns it meanwhile), redo puts
// it back where it was.

#include "ui/ListUndo.h"

#include <memory>

class QWidget;
class Tmeasurement;
class TProjectTree;

// The project's measurements, for the list records (ui/ListUndo.h): one
// out of the tree keeps its chart page and its place among the page's
// measurements.
struct TMeasurementKind {
    using Model = TProjectTree;
    using Item = Tmeasurement;
    struct State {
        QWidget *Page = nullptr;
        int Index = -1;
    };
    static std::unique_ptr<Tmeasurement> Take(TProjectTree &project, Tmeasurement *m, State &place);
    static void Put(TProjectTree &project, std::unique_ptr<Tmeasurement> m, const State &place);
};

// A measurement was added to a chart page; the record's state names the page.
using TAddMeasurementUndo = TAddUndo<TMeasurementKind>;
