#pragma once
// What a schematic page asks of the project around it that is its own: the
// names of the data sets it can use as blocks and the project tree's
// selection a drag starts from (a data set by name, the status bar and the
// Errors list are the shell seam's, ui/ShellServices.h). The shell implements
// it and installs it for the main window's lifetime; until then (and in tests
// that install none) a default finds nothing.

#include "platform/Seam.h"

#include <QString>
#include <QStringList>

class QObject;
class TSchemFrame;
class Tdataset;

// What the project tree's selected node holds while it is dragged.
struct TDraggedSource {
    enum TKind { None, Touchstone, Mdif, Analyser, Schematic } Kind = None;
    QString Name;
    int Ports = 0;
    TSchemFrame *Page = nullptr; // the page, for Schematic
};

// What a project item makes when dragged onto a schematic: a Touchstone or
// MDIF data set, a network analyser (an instrument that measures
// S-parameters) or a schematic page, with its port count; None for anything
// else. The item is a node's data in the project tree; name is its node's text.
TDraggedSource DraggedSourceOf(const QString &name, const Tdataset *item);
TDraggedSource DraggedSourceOf(const QString &name, QObject *item);

class TSchematicHost {
public:
    virtual ~TSchematicHost() = default;
    // The names of the project's data sets with that many ports, in project order.
    virtual QStringList DataSetNames(int ports) = 0;
    virtual TDraggedSource DraggedSource() = 0;
};

template <>
TSchematicHost &TSeam<TSchematicHost>::Default();
inline TSchematicHost &SchematicHost() { return TSeam<TSchematicHost>::Get(); }
// Installs the host (not owned); nullptr restores the default.
inline void SetSchematicHost(TSchematicHost *host) { TSeam<TSchematicHost>::Set(host); }
using TSchematicHostScope = TSeamScope<TSchematicHost>;
