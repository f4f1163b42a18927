#pragma once
// What a schematic page asks of the project around it: the data sets it can
// use as blocks, the status bar, the Errors list and the project tree's
// selection a drag starts from. The shell
// implements it and installs it for the main window's lifetime; until then
// (and in tests that install none) a default finds nothing and shows nothing.

#include <QString>
#include <QStringList>

class TSchemFrame;
class Tdataset;

// What the project tree's selected node holds while it is dragged.
struct TDraggedSource {
    enum TKind { None, Touchstone, Mdif, Analyser, Schematic } Kind = None;
    QString Name;
    int Ports = 0;
    TSchemFrame *Page = nullptr; // the page, for Schematic
};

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
