#pragma once
// The component factory: the element object of a component type or keyword.
// The schematic page makes the element of every placed symbol here and the
// flattened copy of every element when it flattens a schematic. A type
// without an element class (ground, tee, microstrip, ...) gives null: its
// symbol is drawn but takes no part in a simulation (the page keeps the
// properties of one that has some in a bare element, and refuses to
// flatten it).

#include "simulator/CompType.h"

#include <QString>

#include <memory>

class Tcircuit;

// A new element of the type's class, with its pin count and no properties;
// null for a type without a class. A sub-circuit starts without pins (its
// size is set when it is placed).
std::unique_ptr<Tcircuit> CreateCircuitOfType(TcompType type);
// CreateCircuitOfType(GetComponentID(keyword)).
std::unique_ptr<Tcircuit> CreateCircuitByName(const QString &keyword);
// The flattened copy of E: an element of E's class marked Duplicate with
// DupSource = E, sharing E's property list, with E's name, flags, symbol and
// a copy of each pin (name, internal flag, port, net number); null when E's
// type has no class.
std::unique_ptr<Tcircuit> DuplicateCircuit(Tcircuit &E);
