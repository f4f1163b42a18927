#include "shell/Startup.h"

#include "numeric/Errors.h"
#include "numeric/ThinPlateSpline.h"
#include "numeric/Vorntypes.h"
#include "platform/AppFolders.h"
#include "platform/UserPrompt.h"
#include "schematic/SymbolLibrary.h"
#include "shell/ShellGlobals.h"
#include "simulator/ElementDefinitions.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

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

void InstallNumericHooks()
{
    // A separator outside Latin-1 cannot be one byte of the number text; keep the point then.
    const QString point = QLocale().decimalPoint();
    const char separator = point.size() == 1 ? point.at(0).toLatin1() : '\0';
    SetUserFormatSettings({separator ? separator : '.'});
    TThinPlateSpline::OnInputError = [](const std::string &message) {
        UserPrompt().Show(TPromptKind::Error, QString::fromStdString(message));
    };
}

QStringList StartupProblems;

void InitializeProgram()
{
    InstallNumericHooks();
    SetProgramFolders();
    // The symbol library is read when a schematic first needs it. Without it
    // the program still starts, with no symbols to place: the message goes
    // out now and to the Errors list once it exists.
    const QString libraryProblem = SetSymbolLibraryFile(ProgramFolder + QStringLiteral("Circuit.vlb"));
    if (!libraryProblem.isEmpty()) {
        UserPrompt().Show(TPromptKind::Error, libraryProblem);
        StartupProblems << libraryProblem;
    }
    LoadElementDefinitions(ProgramFolder + QStringLiteral("Properties.dat"));
    if (!QFileInfo::exists(ProgramFolder + QStringLiteral("Itraces.txt")))
        throw ETrellinError("Unable to locate startup files");
}

QString CommandLineFile(const QStringList &arguments)
{
    return arguments.size() > 1 ? arguments[1] : QString();
}

bool ShowsSplash(const QStringList &arguments)
{
    return arguments.size() <= 1;
}

QString HandOffText(const QString &file)
{
    return file.isEmpty() || QDir::isAbsolutePath(file) ? file : QDir::current().absoluteFilePath(file);
}
