#pragma once
// The program-wide symbol library, read from the program folder's
// "Circuit.vlb" at start-up. Only what start-up and the element palette need
// so far: each symbol's name, size and connection nodes; drawing items are
// passed over until the schematic editor reads them.

#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

struct TLibItem {
    QString Name;
    double Width = 0;
    double Height = 0;
    std::vector<QPointF> Nodes; // node n in slot n - 1
};

class TdrawLibrary {
public:
    // Raises ETrellinError when the file cannot be opened.
    void LoadFromfile(const QString &fileName);
    // The definition with that name in any case (the last of several); nullptr when none.
    const TLibItem *FindItem(const QString &name) const;
    int ItemCount() const { return int(FItems.size()); }
    const QString &Name() const { return FName; }

private:
    std::vector<std::unique_ptr<TLibItem>> FItems;
    QString FName;
};

// The library loaded at start-up.
TdrawLibrary &SymbolLibrary();
