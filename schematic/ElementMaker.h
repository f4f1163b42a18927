#pragma once
// New elements for the symbols placed on a schematic page: the element of a
// component keyword, a block's element, and the default properties of an
// element definition.

#include <QString>

#include <memory>

class Tcircuit;
struct Telement;

// The element of the keyword (any case); null when it has no element class.
std::unique_ptr<Tcircuit> MakeElement(const QString &keyword);
// The element of a block of another page or of a data set with that many
// ports: "NET" names its source.
std::unique_ptr<Tcircuit> MakeBlockElement(int ports);
// Appends the definition's default properties to the element.
void AddDefaultProperties(Tcircuit &c, const Telement &def);
