#pragma once
// The type library: one table of every type the automation server describes
// (interfaces, event interfaces, classes, enumerations) with, for each
// interface, its members: name, kind, dispatch id, parameter types and
// result. Calls are resolved against it by name without regard to case;
// each class binds its interface's members to code (AutoObject.h), and a
// test walks both so that neither has a row the other lacks.

#include "automation/AutoTypes.h"

#include <QString>

#include <vector>

enum class TTypeKind { Dual, Dispatch, Coclass, Enumeration };
enum class TMemberKind : char { Method, Get, Put };

struct TMemberInfo {
    const char *Name;
    TMemberKind Kind;
    int DispId;
    // One TAutoType letter per in-parameter; a put's value is the last.
    const char *Params;
    TAutoType Result;
    // Set on a member that succeeds without acting (kept because clients
    // call it): what it does instead.
    const char *Inert = nullptr;

    int ArgCount() const;
    TAutoType ParamType(int i) const { return TAutoType(Params[i]); }
};

struct TEnumConstant {
    const char *Name;
    int Value;
};

struct TTypeInfo {
    int Index; // position in the library
    TTypeKind Kind;
    const char *Name;
    const char *Help; // empty when none
    const char *Guid;
    std::vector<TMemberInfo> Members = {};     // interfaces
    std::vector<TEnumConstant> Constants = {}; // enumerations, in declaration order
    const char *DefaultInterface = nullptr; // classes
    const char *SourceInterface = nullptr;  // classes with events
    const char *ProgId = nullptr;           // classes a client creates by name
    int MajorVersion = 1;
    int MinorVersion = 0;
};

// The library's name, help string, identity and version.
struct TLibraryInfo {
    const char *Name;
    const char *Help;
    const char *Guid;
    int MajorVersion;
    int MinorVersion;
    int Locale;
};
const TLibraryInfo &LibraryInfo();

// Every type description, in the library's order.
const std::vector<TTypeInfo> &TypeLibrary();
// The type of that name (any case), or null.
const TTypeInfo *FindType(const QString &name);
// The member of that name (any case) and kind, or null.
const TMemberInfo *FindMember(const TTypeInfo &type, const QString &name, TMemberKind kind);
// Whether the type has a member of that name of any kind.
bool HasMember(const TTypeInfo &type, const QString &name);
// The member id of an enumeration constant: 0x40000000 upwards in declaration order.
int ConstantMemberId(int position);
const char *KindName(TMemberKind kind);
