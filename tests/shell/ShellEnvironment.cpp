// The shell's tests run with the program folder of the build (where the
// start-up files are copied) and the settings folder in the temporary XDG folder.
#include <gtest/gtest.h>

#include "shell/ShellGlobals.h"
#include "shell/Startup.h"

namespace {

class TShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetProgramFolders();
        ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
    }
};

const auto *environment = ::testing::AddGlobalTestEnvironment(new TShellEnvironment);

} // namespace
