#include "shell/Startup.h"

#include "numeric/Errors.h"
#include "platform/AppFolders.h"
#include "schematic/SymbolLibrary.h"
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"

#include <QFileInfo>

void SetProgramFolders()
{
    ProgramFolder = GetProgramFolder();
    SettingsFolder = GetCommonAppDataFolder() + QStringLiteral("Vorn/Trellin/");
    DataFolder = SettingsFolder + QStringLiteral("Data/");
    ScriptsFolder = SettingsFolder + QStringLiteral("Scripts/");
}

void ForceProgramFolders()
{
    ForceFolder(SettingsFolder);
    ForceFolder(DataFolder);
    ForceFolder(ScriptsFolder);
}

void InitializeProgram()
{
    SetProgramFolders();
    SymbolLibrary().LoadFromfile(ProgramFolder + QStringLiteral("Circuit.vlb"));
    LoadElementDefinitions(ProgramFolder + QStringLiteral("Properties.dat"));
    if (!QFileInfo::exists(ProgramFolder + QStringLiteral("Itraces.txt")))
        throw ETrellinError("Unable to locate startup files");
}

QString CommandLineFile(const QStringList &arguments)
{
    return arguments.size() > 1 ? arguments[1] : QString();
}
