// Tests that make the main window run with the program folder of the build
// (where the start-up files are copied) and the settings in the temporary XDG folder.
#include <gtest/gtest.h>

#include "shell/ShellGlobals.h"
#include "shell/Startup.h"

namespace {

class TChartPagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        SetProgramFolders();
        ProgramFolder = QStringLiteral(TRELLIN_PROGRAM_DIR "/");
    }
};

const auto *environment = ::testing::AddGlobalTestEnvironment(new TChartPagesEnvironment);

} // namespace
