#include "layout/SelectionPrompts.h"

#include "data/CNumber.h"
#include "layout/BasicShape.h"
#include "layout/Layout.h"
#include "numeric/Errors.h"
#include "numeric/Quantities.h"
#include "platform/UserPrompt.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QString UnitOf(const TLayout &l)
{
    return QString::fromStdString(UnitName(UTLength, l.Units));
}

// The answer split into numbers; false when any part is not one.
bool Numbers(const QString &text, std::vector<double> &values)
{
    static const QRegularExpression gaps(QStringLiteral("[\\s,;]+"));
    for (const QString &part : text.split(gaps, Qt::SkipEmptyParts)) {
        double v = 0;
        if (!TryStrToFloatC(part, v))
            return false;
        values.push_back(v);
    }
    return true;
}

} // namespace

void AskMoveItems(TLayout &l)
{
    const auto sel = l.SelectedItems(false);
    if (std::ranges::all_of(sel, [](const TlayoutItem *i) { return i->Locked; }))
        throw ETrellinError("The selected items are anchored: nothing can move.");
    bool ok = false;
    const QString text = UserPrompt().AskText(QStringLiteral("Move"),
                                              QStringLiteral("Move the selection by dx, dy (%1):").arg(UnitOf(l)),
                                              QStringLiteral("0, 0"), &ok);
    if (!ok)
        return;
    std::vector<double> v;
    if (!Numbers(text, v) || v.size() != 2)
        throw ETrellinError("\"" + text.toStdString() + "\" is not an offset: give two numbers, dx and dy.");
    const double k = l.DisplayToWorld();
    if (v[0] != 0 || v[1] != 0)
        l.MoveItems({v[0] * k, v[1] * k});
}

void AskSimplifyShapes(TLayout &l)
{
    const auto sel = l.SelectedItems(false);
    if (std::ranges::none_of(sel, [](TlayoutItem *i) { return dynamic_cast<TbasicShape *>(i) != nullptr; }))
        throw ETrellinError("No shape is selected: only shapes have outlines to simplify.");
    bool ok = false;
    const double k = l.DisplayToWorld();
    const QString text =
        UserPrompt().AskText(QStringLiteral("Simplify Outlines"), QStringLiteral("Tolerance (%1):").arg(UnitOf(l)),
                             QString::number(l.GridSize / k / 10), &ok);
    if (!ok)
        return;
    std::vector<double> v;
    if (!Numbers(text, v) || v.size() != 1 || v[0] <= 0)
        throw ETrellinError("\"" + text.toStdString() + "\" is not a tolerance: give one number above zero.");
    l.SimplifyShapes(v[0] * k, true, false);
}

bool AskGridSize(TLayout &l)
{
    bool ok = false;
    const double k = l.DisplayToWorld();
    const QString text = UserPrompt().AskText(QStringLiteral("Grid"), QStringLiteral("Grid size (%1):").arg(UnitOf(l)),
                                              QString::number(l.GridSize / k), &ok);
    if (!ok)
        return false;
    std::vector<double> v;
    if (!Numbers(text, v) || v.size() != 1 || !(v[0] > 0) || !std::isfinite(v[0]))
        throw ETrellinError("\"" + text.toStdString() + "\" is not a grid size: give one number above zero.");
    l.GridSize = v[0] * k;
    return true;
}
