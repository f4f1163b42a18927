#include "numeric/Errors.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "ui/DialogPrompt.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"
#include "shell/SplashForm.h"
#include "shell/Startup.h"
#include "ui/TabbedHeader.h"

#include <QApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trellin3"));
    QApplication::setOrganizationName(QStringLiteral("Vorn"));
    const QString file = CommandLineFile(QApplication::arguments());
    try {
        InitializeProgram();
        // The channel lives in the settings folder, which must be there first.
        ForceProgramFolders();
        TSingleInstance instance(SettingsFolder);
        if (instance.SendToRunning(HandOffText(file)))
            return 0;
        try {
            instance.Listen();
        } catch (const ETrellinError &e) {
            // Without the channel later starts open windows of their own; the program still works.
            std::fprintf(stderr, "%s\n", e.what());
        }

        std::unique_ptr<TSplashForm> splash;
        if (file.isEmpty()) {
            splash = std::make_unique<TSplashForm>();
            splash->show();
            splash->repaint();
            QApplication::processEvents();
        }
        TMainForm form;
        TDialogPrompt prompt(&form);
        TPromptScope promptScope(&prompt);
        // Never inside the channel's read handler: the hand-off may ask questions.
        instance.OnHandOff = [&form](const QString &argument) { form.QueueHandOff(argument); };
        TQuitSignals quitSignals([&form] { form.close(); });
        form.SetCommandLine(file);
        for (const QString &problem : StartupProblems)
            form.AddErrorLine(problem);
        if (!StartupProblems.isEmpty()) {
            form.SetMessagePaneVisible(true);
            form.MessageHeader()->SetTabIndex(1);
        }
        form.show();
        splash.reset();
        return QApplication::exec();
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
