/*
 * Wraps the project's drivers once, at construction, in the order the services give them, and
 * answers counts, indexing and finds from that list. A find reads each item through its own script
 * members, the name first and then the kind test, so it sees what a script would see.
 */
#include "automation/InstrumentsObject.h"

#include "automation/InstrumentObjects.h"
#include "instruments/InstrumentServices.h"
#include "instruments/Instrument.h"

namespace {

using K = TMemberKind;

// Both empty, or both set and equal with ASCII letters in any case.
bool SameName(const QString &a, const QString &b)
{
    // Equal lengths let the loop index b by a's positions; two empty names skip the loop and
    // match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        // Adds 32 to A to Z only: 'B' (66) becomes 'b' (98), while 'É' matches nothing but itself.
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

} // namespace

TInstrumentsObject::TInstrumentsObject()
{
    for (TInstrument *driver : InstrumentServices().Instruments())
        FItems.push_back(WrapInstrument(driver));
}

std::shared_ptr<TInstrumentObject> TInstrumentsObject::Find(const QString &name, const char *kindTest) const
{
    for (const std::shared_ptr<TInstrumentObject> &item : FItems) {
        if (!SameName(item->Invoke(QStringLiteral("Name"), K::Get, {}).ToText(), name))
            continue;
        // The kind is asked only once the name matches. With a spectrum analyser and then a
        // network analyser both named "A", FindVNA("a") passes over the first and returns the
        // second.
        if (!kindTest || item->Invoke(QLatin1String(kindTest), K::Method, {}).ToBool())
            return item;
    }
    return nullptr;
}

void TInstrumentsObject::Clear()
{
    // Refused, the list stays as it was.
    RefuseWhileCaptureWaits(QStringLiteral("delete the instruments"));
    // Objects clients still hold find their drivers gone and say so.
    FItems.clear();
    InstrumentServices().DeleteAllInstruments();
}

const TClassBinding &TInstrumentsObject::Bindings()
{
    using T = TInstrumentsObject;
    // The inner lambda keeps the pointer, not a copy of the text, so kindTest must outlive the
    // static table, as string literals do. Null accepts an instrument of any kind.
    const auto find = [](const char *kindTest) {
        return [kindTest](T &o, const TAutoArgs &a) -> TAutoRef { return o.Find(a[0].ToText(), kindTest); };
    };
    static const TClassBinding b{
        "Iinstruments",
        {
            Bind<T>("Count", K::Get, [](T &o, const TAutoArgs &) { return o.Count(); }),
            Bind<T>("Items", K::Get, [](T &o, const TAutoArgs &a) -> TAutoRef { return o.Item(a[0].ToLong()); }),
            // Adding is not offered; an empty reference would pass as success.
            Bind<T>("Add", K::Method, [](T &, const TAutoArgs &) -> TAutoRef {
                throw EAutoError(hrNotImpl, QStringLiteral("Instruments cannot be added through automation: "
                                                           "add them in the project tree"));
            }),
            Bind<T>("Delete", K::Method, [](T &, const TAutoArgs &) {}),
            Bind<T>("Find", K::Method, find(nullptr)),
            Bind<T>("FindVNA", K::Method, find("IsVNA")),
            Bind<T>("Clear", K::Method, [](T &o, const TAutoArgs &) { o.Clear(); }),
            Bind<T>("FindSA", K::Method, find("IsSpecana")),
            Bind<T>("FindSC", K::Method, find("IsScalar")),
            Bind<T>("FindOSC", K::Method, find("IsScope")),
        }};
    return b;
}
