#pragma once
// The class factories: the objects a client creates by name. Names compare
// without regard to case; a class without a factory, or a name of none,
// fails with hrClassNotRegistered.

#include "automation/AutoObject.h"

#include <QStringList>

TAutoRef CreateObject(const QString &progId);
// The names CreateObject makes objects of.
QStringList CreatableNames();
