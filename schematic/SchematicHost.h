#pragma once
// What a schematic page asks of the project around it: the data sets it can
// use as blocks, the status bar, the Errors list and the project tree's
// selection a drag starts from. The shell
// implements it and installs it for the main window's lifetime; until then
// (and in tests that install none) a default finds nothing and shows nothing.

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
    // The project's data set of that name (any case), or null.
    virtual Tdataset *FindDataSet(const QString &name) = 0;
    // The names of the project's data sets with that many ports, in project order.
    virtual QStringList DataSetNames(int ports) = 0;
    // A panel of the main window's status bar.
    virtual void Status(int panel, const QString &text) = 0;
    virtual void AddErrorLine(const QString &text) = 0;
    virtual TDraggedSource DraggedSource() = 0;
};

TSchematicHost &SchematicHost();
// Installs the host (not owned); nullptr restores the default.
void SetSchematicHost(TSchematicHost *host);
