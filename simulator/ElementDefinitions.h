#pragma once
// The element definitions read from the program folder's "Properties.dat" at
// start-up: for each element keyword its reference designator, symbol,
// footprint, help page and default properties.

#include <QString>
#include <vector>

struct TdefaultProp {
    QString PropKind;  // "FLOAT", "STRING", "INT", "LIST", "NET" (upper case as read)
    QString UnitKind;  // "NONE", "LEN", "FREQ", ... (upper case as read)
    QString Name;
    QString Value;     // the default as text
    double Minval = 0;
    double Maxval = 0;
    bool Visible = false;
    QString Description;
};

struct Telement {
    QString Name;
    QString RefDesig;
    QString Kind; // "COMP" or "SUBST"
    QString Symbol;
    QString Footprint;
    QString Description;
    QString Helpfile;
    std::vector<TdefaultProp> PList;
};

// Reads the file into the element table (replacing what it held). Raises
// "Wrong Version of element definitions file" for a version other than 2 and
// the reader's errors otherwise.
void LoadElementDefinitions(const QString &fileName);
// A copy of the definition whose name equals keyword in any case; its Name is empty when there is none.
Telement FindElement(const QString &keyword);
const std::vector<Telement> &ElementDefinitions();
