#pragma once
// The Instruments collection: the project's instruments as a script sees
// them, each as the object of its kind, listed once when the collection is
// made (instruments added later are not in it). Finds compare names without
// regard to case; Clear empties the list and deletes every instrument of
// the project. Clients cannot create it, nor add or delete single items.

#include "automation/AutoObject.h"

class TInstrumentObject;

class TInstrumentsObject : public TAutoObject {
public:
    TInstrumentsObject();

    int Count() const { return int(FItems.size()); }
    const std::shared_ptr<TInstrumentObject> &Item(int index) const { return ItemAt(FItems, index); }
    // The first item whose name matches and whose kind test passes; null when none.
    std::shared_ptr<TInstrumentObject> Find(const QString &name, const char *kindTest = nullptr) const;
    void Clear();

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();

private:
    std::vector<std::shared_ptr<TInstrumentObject>> FItems;
};
