#pragma once
// The model families of one instrument kind, in one table. Each row is a
// family: the model ordinal it stands for (a member of the kind's model
// enum), its display name in the set-up dialogs' model list, its flags and
// its command block (the kind's row type, XxCommands.h). The list of display
// names, the lookup by model number and the count all come from the rows, so
// the enum and the table are matched by ordinal, never by position; the
// table refuses to be built when a row stands out of ordinal order.
//
// Models without a display name (a kind's IVI-COM model, families reached
// only through a project file or automation) come after the named ones: the
// model list is the leading named rows.
//
// A model number that no row has (a hand-edited or damaged project file, an
// automation call) gets an empty block of the row type: it sends nothing
// beyond what the row type itself starts with (a reset and an identity query,
// for most kinds), has no flags and no trace reader.

#include <QStringList>

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// What a family is beside its commands: the code paths that depend on the
// family ask for a flag rather than compare model numbers.
enum TFamilyFlag : unsigned {
    // Speaks the handheld analysers' byte protocol on a serial or LAN line.
    ffByteProtocol = 1u << 0,
    // Reached through a vendor's USB library instead of a text transport.
    ffUsbLibrary = 1u << 1,
    // Frames every transfer on LAN with a block header of its own.
    ffFramedOnLan = 1u << 2,
    // Reaches its swept source through its GPIB pass-through.
    ffSourcePassThrough = 1u << 3,
    // The chart page's trace catalog command is offered for it.
    ffCatalogMenu = 1u << 4,
};

template <class Model, class Commands> struct TFamily {
    Model model{};
    // The display name; nullptr for a model the list does not offer.
    const char *name = nullptr;
    Commands commands{};
    unsigned flags = 0;

    bool Has(TFamilyFlag flag) const { return (flags & flag) != 0; }
};

template <class Model, class Commands> class TFamilyTable {
public:
    using Family = TFamily<Model, Commands>;

    TFamilyTable(std::initializer_list<Family> rows) : FRows(rows)
    {
        bool named = true;
        for (std::size_t i = 0; i < FRows.size(); ++i) {
            const Family &f = FRows[i];
            if (int(f.model) != int(i))
                throw std::logic_error("family table: row " + std::to_string(i) + " stands for model " +
                                       std::to_string(int(f.model)));
            if (f.name && !named)
                throw std::logic_error("family table: named row " + std::to_string(i) + " after an unnamed one");
            named = f.name != nullptr;
            if (f.name)
                FNames.append(QString::fromLatin1(f.name));
        }
    }

    // The families with a row, models 0 to Count() - 1.
    int Count() const { return int(FRows.size()); }
    // The display names in model order (the model list of the set-up dialogs).
    const QStringList &Names() const { return FNames; }
    // The family of a model number; the empty family for one no row has.
    const Family &Row(int model) const
    {
        return model >= 0 && model < Count() ? FRows[std::size_t(model)] : FUnknown;
    }
    const Commands &operator[](int model) const { return Row(model).commands; }
    bool Has(int model, TFamilyFlag flag) const { return Row(model).Has(flag); }

private:
    std::vector<Family> FRows;
    QStringList FNames;
    Family FUnknown{};
};
