#pragma once
// What a schematic page asks of the project around it that is its own: the
// names of the data sets it can use as blocks and the project tree's
// selection a drag starts from (a data set by name, the status bar and the
// Errors list are the shell seam's, ui/ShellServices.h). The shell implements
// it and installs it for the main window's lifetime; until then (and in tests
// that install none) a default finds nothing.

#include "platform/Seam.h"
#include "ui/DraggedItem.h"

#include <QString>
#include <QStringList>

class QObject;
class Tdataset;

// What a project item carries when dragged: a Touchstone or MDIF data set,
// a network analyser (an instrument that measures S-parameters) or a
// schematic page, with its port count; None for anything else. The item is a
// node's data in the project tree; name is its node's text.
TDraggedItem DraggedItemOf(const QString &name, const Tdataset *item);
TDraggedItem DraggedItemOf(const QString &name, QObject *item);

class TSchematicHost {
public:
    virtual ~TSchematicHost() = default;
    // The names of the project's data sets with that many ports, in project order.
    virtual QStringList DataSetNames(int ports) = 0;
    virtual TDraggedItem DraggedItem() = 0;
};

template <>
TSchematicHost &TSeam<TSchematicHost>::Default();
inline TSchematicHost &SchematicHost() { return TSeam<TSchematicHost>::Get(); }
// Installs the host (not owned); nullptr restores the default.
inline void SetSchematicHost(TSchematicHost *host) { TSeam<TSchematicHost>::Set(host); }
using TSchematicHostScope = TSeamScope<TSchematicHost>;
