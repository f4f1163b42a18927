#pragma once
// A user-defined component of the project: a named component with a
// reference designator, a port count, an icon, a symbol of the symbol
// library, default properties and a code module of the script language with
// its functions "Initialise" and "Calculate" (kept as text: nothing compiles
// or runs it yet).
//
// Its project block:
//   Component='<name>'          a single quote inside the name doubled
//     Desig='<designator>'
//     Ports=<n>
//     IconIndex=<n>
//     Symbol=<library symbol name>   empty without a symbol
//     Code=<n>                   then the n code lines as they are
//   EndComp
// The default properties are not part of the block.

#include "simulator/ElementDefinitions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFileParser;
class TLibItem;

// The code module of a component: a module of the program's script language,
// of which the component uses only the source lines. The script language
// installs a maker of its own modules; until then a module is its text.
class TcodeModule {
public:
    explicit TcodeModule(const QString &name) : Name(name) {}
    virtual ~TcodeModule() = default;
    QString Name;
    QStringList Text;
};
using TcodeModuleMaker = std::function<std::unique_ptr<TcodeModule>(const QString &name)>;
// Installs the maker of new modules; an empty one restores the plain module.
void SetCodeModuleMaker(TcodeModuleMaker maker);
// A new empty module named name, from the installed maker.
std::unique_ptr<TcodeModule> MakeCodeModule(const QString &name);

class TUserDefComp {
public:
    TUserDefComp(const QString &nm, int APorts);
    TUserDefComp(const TUserDefComp &) = delete;
    TUserDefComp &operator=(const TUserDefComp &) = delete;

    QString Name;
    QString RefDesig;
    int PortCount = 0;
    int IconIndex = 0;
    TLibItem *Symbol = nullptr; // of the program's symbol library; not owned
    Tplist Properties;
    std::unique_ptr<TcodeModule> Code;

    // Name, designator, ports, icon, symbol and code text; not the properties.
    void Assign(const TUserDefComp &o);
    std::unique_ptr<TUserDefComp> clone() const;

    // Appends the block, each line but the code's beginning with indent.
    void AddText(QStringList &result, const QString &indent) const;
    // Reads the block after its first line, up to "EndComp". A "Symbol" the
    // library does not hold leaves the component without one. A failure
    // raises the reader's error and leaves the component as it was.
    void Load(TFileParser &f);
    // The name on the block's first line ("Component=...").
    static QString ReadName(TFileParser &f);
};
