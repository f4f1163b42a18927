/*
 * Asks the user for lengths in the layout's display units and applies them to the selected items
 * or to the grid. A request that needs a selection tests it first and throws before any prompt
 * appears. The prompt carries a check that refuses malformed answers, so the code after it parses
 * the text again without testing. Cancelling leaves the layout as it was. Typed lengths are
 * multiplied by DisplayToWorld, and stored ones divided by it to be shown.
 */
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
    // A comma separates and is no decimal mark: "1,5" gives 1 and 5, which a one-number prompt
    // refuses and the move prompt takes as dx 1, dy 5.
    static const QRegularExpression gaps(QStringLiteral("[\\s,;]+"));
    for (const QString &part : text.split(gaps, Qt::SkipEmptyParts)) {
        double v = 0;
        if (!TryStrToFloatC(part, v))
            return false;
        values.push_back(v);
    }
    return true;
}

// The answer's numbers, which the check took.
std::vector<double> Taken(const QString &text)
{
    std::vector<double> v;
    Numbers(text, v);
    return v;
}

// Takes answers of count numbers, each above zero when positive; a refusal
// says that the answer is not what and what it needs.
TAnswerCheck NumbersCheck(std::size_t count, bool positive, const char *what, const char *need)
{
    // The returned check copies only the pointers what and need, so their text must outlive it, as
    // literals do. An empty result accepts the answer.
    return [=](const QString &t) {
        std::vector<double> v;
        // Blank text parses as no numbers at all, so it is the count that refuses it.
        const bool taken = Numbers(t, v) && v.size() == count &&
                           std::ranges::all_of(v, [=](double x) { return std::isfinite(x) && (!positive || x > 0); });
        return taken ? QString() : QStringLiteral("\"%1\" is not %2: %3.").arg(t, QLatin1String(what), QLatin1String(need));
    };
}

} // namespace

void AskMoveItems(TLayout &l)
{
    const auto sel = l.SelectedItems(false);
    // This also holds for an empty selection, which is refused the same way; one unlocked item is
    // enough to go on.
    if (std::ranges::all_of(sel, [](const TlayoutItem *i) { return i->Locked; }))
        throw ETrellinError("The selected items are anchored: nothing can move.");
    bool ok = false;
    const QString text = UserPrompt().AskText(
        QStringLiteral("Move"), QStringLiteral("Move the selection by dx, dy (%1):").arg(UnitOf(l)),
        QStringLiteral("0, 0"), &ok, NumbersCheck(2, false, "an offset", "give two numbers, dx and dy"));
    if (!ok)
        return;
    const std::vector<double> v = Taken(text);
    const double k = l.DisplayToWorld();
    // A zero offset makes no call. With k = 0.001, "2, -1" moves by 0.002 and -0.001.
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
    // The tolerance offered is a tenth of the grid step: with GridSize 0.002 and k 0.001 it is
    // 0.2.
    const QString text = UserPrompt().AskText(
        QStringLiteral("Simplify Outlines"), QStringLiteral("Tolerance (%1):").arg(UnitOf(l)),
        QString::number(l.GridSize / k / 10), &ok, NumbersCheck(1, true, "a tolerance", "give one number above zero"));
    if (!ok)
        return;
    l.SimplifyShapes(Taken(text)[0] * k, true, false);
}

// Returns true once a size is taken, even an unchanged one, and false on cancel.
bool AskGridSize(TLayout &l)
{
    bool ok = false;
    const double k = l.DisplayToWorld();
    const QString text = UserPrompt().AskText(
        QStringLiteral("Grid"), QStringLiteral("Grid size (%1):").arg(UnitOf(l)), QString::number(l.GridSize / k),
        &ok, NumbersCheck(1, true, "a grid size", "give one number above zero"));
    if (!ok)
        return false;
    l.GridSize = Taken(text)[0] * k;
    // The step typed stays while the grid can show it (TLayout::ShownGridSize).
    l.GridChosen = true;
    return true;
}
