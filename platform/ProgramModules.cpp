#include "platform/ProgramModules.h"

#include "platform/AppFolders.h"
#include "platform/SharedLibrary.h"

#include <QDir>

#include <map>
#include <memory>

namespace {

QString &SetFolder()
{
    static QString folder;
    return folder;
}

// The modules loaded so far, by file name. Never unloaded, not even at exit:
// objects they made may outlive any static here.
std::map<QString, std::unique_ptr<TSharedLibrary>> &Loaded()
{
    static auto *modules = new std::map<QString, std::unique_ptr<TSharedLibrary>>;
    return *modules;
}

} // namespace

QString ModuleFolder() { return SetFolder().isEmpty() ? GetProgramFolder() : SetFolder(); }

void SetModuleFolder(const QString &folder) { SetFolder() = folder; }

void *ModuleEntry(const QString &file, const char *name, QString *error)
{
    std::unique_ptr<TSharedLibrary> &module = Loaded()[file];
    if (!module) {
        auto library = std::make_unique<TSharedLibrary>();
        if (!library->Load(QDir(ModuleFolder()).absoluteFilePath(file))) {
            if (error)
                *error = library->Error();
            Loaded().erase(file);
            return nullptr;
        }
        module = std::move(library);
    }
    void *entry = module->Symbol(name);
    if (!entry && error)
        *error = file + ": no entry point " + QString::fromLatin1(name);
    return entry;
}
