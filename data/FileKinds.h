#pragma once
// What a file is follows from its name alone: no file is opened to sniff it.
// Names may carry "/" or "\" folders (old project files hold Windows paths).

#include <QString>

// The name without its folder and without everything from its first point on.
QString ExtractBaseName(const QString &FileName);
// The extension of the name's last part, point included; empty when it has none.
QString ExtractFileExtAny(const QString &FileName);
// The name's last part, without any "/" or "\" folder.
QString ExtractFileNameAny(const QString &FileName);

bool IsTouchstoneFile(const QString &FileName);
bool IsMdifFile(const QString &FileName);
bool IsSmithChartFile(const QString &FileName);
bool IsXYChartFile(const QString &FileName);
bool IsCsvFile(const QString &FileName);
bool IsPrnFile(const QString &FileName);
bool IsLoadPullFile(const QString &FileName);
bool IsSplFile(const QString &FileName);
bool IsIbisFile(const QString &FileName);
bool IsSupportedFile(const QString &FileName);
