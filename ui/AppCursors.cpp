/*
 * Keeps cursors in one map by number, with two lookups that differ only in what they return for a
 * number not found.
 */
#include "ui/AppCursors.h"

#include <map>

namespace {
std::map<int, QCursor> &Registry()
{
    // Built on the first call, so it exists whichever routine comes first.
    static std::map<int, QCursor> cursors;
    return cursors;
}
} // namespace

void RegisterAppCursor(int Ano, const QCursor &Acursor)
{
    // Registering a number again replaces its cursor.
    Registry()[Ano] = Acursor;
}

QCursor AppCursor(int Ano)
{
    const auto it = Registry().find(Ano);
    return it == Registry().end() ? QCursor(Qt::ArrowCursor) : it->second;
}

QCursor AppCursor(int Ano, Qt::CursorShape Unregistered)
{
    const auto it = Registry().find(Ano);
    return it == Registry().end() ? QCursor(Unregistered) : it->second;
}
