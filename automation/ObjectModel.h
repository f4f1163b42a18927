#pragma once
// The object model as script authors read it: a line of text for each
// interface and member of the type library, with the names of their
// arguments and the interface an object result has. The help page of the
// object model and the D-Bus clients' list of an object's members are made
// from the type library and this table; a test walks both so that neither
// has a member the other lacks.

#include "automation/TypeLibrary.h"

#include <QString>
#include <QStringList>

#include <vector>

struct TMemberDoc {
    const char *Interface;
    const char *Member;
    const char *Params;  // the argument names, comma separated ("Sx: IPoint" names an object's
                         // interface too); a put's value is not named
    const char *Returns; // the interface of an object result, or null
    const char *Text;
};

struct TInterfaceDoc {
    const char *Interface;
    const char *Text;
};

const std::vector<TMemberDoc> &MemberDocs();
const std::vector<TInterfaceDoc> &InterfaceDocs();
// The row of a member: the interface's own, else that of the interface it
// builds on (an analyser's Write is the instrument's), or null.
const TMemberDoc *FindMemberDoc(const TTypeInfo &type, const QString &member);
const TInterfaceDoc *FindInterfaceDoc(const QString &type);

// "get Charts: ICharts", "method Open(filename: text)",
// "put Points(Index: long, value: IPoint)".
QString MemberSignature(const TTypeInfo &type, const TMemberInfo &member);
// The members of an interface as signatures, in the library's order.
QStringList MemberSignatures(const TTypeInfo &type);

// The help page of the object model (HTML), every interface, class,
// member, argument and enumeration of the library.
QString ObjectModelPage();
