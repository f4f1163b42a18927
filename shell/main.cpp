#include "numeric/Errors.h"
#include "automation/DBusBridge.h"
#include "platform/QuitSignals.h"
#include "platform/SingleInstance.h"
#include "platform/StartHeap.h"
#include "ui/DialogPrompt.h"
#include "ui/DialogReadProgress.h"
#include "shell/AutomationHooks.h"
#include "shell/MainForm.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellStyle.h"
#include "shell/SignalClose.h"
#include "shell/SplashForm.h"
#include "shell/Startup.h"
#include "ui/TabbedHeader.h"

#include <QApplication>
#include <QScopeGuard>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char **argv)
{
    // The heap the window is built in, made ready at once; what the start
    // leaves of it goes back once the window is up.
    auto startHeap = std::make_unique<TStartHeap>(std::size_t(2) << 20);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trellin3"));
    QApplication::setOrganizationName(QStringLiteral("Vorn"));
    InstallShellStyle();
    int exitCode = 0;
    if (RunRegistrationSwitch(QApplication::arguments(), exitCode))
        return exitCode;
    const QString file = CommandLineDocument(QApplication::arguments());
    try {
        InitializeProgram();
        // The channel lives in the settings folder, which must be there first.
        ForceProgramFolders();
        TSingleInstance instance(SettingsFolder);
        if (instance.SendToRunning(HandOffText(file)))
            return 0;
        // A polite end (SIGTERM, Ctrl+C) may come while the window is still
        // being made: it is kept and closes the window as soon as there is one.
        TMainForm *mainForm = nullptr;
        bool quitAsked = false;
        TSignalClose signalClose(ScreenCanAsk, [&mainForm](bool stop) { return mainForm && mainForm->WorkUnderWay(stop); });
        TQuitSignals quitSignals([&] {
            quitAsked = true;
            if (mainForm)
                signalClose.Close(*mainForm);
        });
        try {
            instance.Listen();
        } catch (const ETrellinError &e) {
            // Without the channel later starts open windows of their own; the program still works.
            std::fprintf(stderr, "%s\n", e.what());
        }

        std::unique_ptr<TSplashForm> splash;
        if (ShowsSplash(QApplication::arguments())) {
            splash = std::make_unique<TSplashForm>();
            splash->show();
            splash->repaint();
            QApplication::processEvents();
        }
        // Declared before the window: the window's queued call that serves
        // automation may only ever meet it alive.
        std::unique_ptr<TDBusBridge> automation;
        TMainForm form;
        TDialogPrompt prompt(&form);
        TPromptScope promptScope(&prompt);
        TDialogReadProgress progress(&form);
        TReadProgressScope progressScope(&progress);
        // Never inside the channel's read handler: the hand-off may ask questions.
        instance.SetOnHandOff([&form](const QString &argument) { form.QueueHandOff(argument); });
        mainForm = &form;
        form.SetCommandLine(file);
        for (const QString &problem : StartupProblems)
            form.AddErrorLine(problem);
        if (!StartupProblems.isEmpty()) {
            form.SetMessagePaneVisible(true);
            form.MessageHeader()->SetTabIndex(1);
        }
        // Other programs drive this one through the bus while the window
        // lives; the window shows first. The bridge goes before the window
        // whose pages its clients hold, on every way out.
        form.SetAfterStart([&automation, &startHeap] {
            startHeap.reset();
            automation = ServeAutomation();
        });
        const auto closeAutomation = qScopeGuard([&automation] { automation.reset(); });
        form.show();
        splash.reset();
        if (quitAsked && !signalClose.Close(form))
            quitAsked = false; // the user chose to stay
        const int code = quitAsked ? 0 : QApplication::exec();
        // A window holding nothing ends with the process: what must outlast
        // it is done here (the settings written, the channel's file gone),
        // and taking its few hundred widgets, the application and the
        // libraries apart piece by piece would only hand back memory the
        // system takes back anyway.
        if (form.HoldsNothing()) {
            automation.reset();
            form.FormDestroy();
            instance.Close();
            std::fflush(nullptr);
            std::_Exit(code);
        }
        return code;
    } catch (const ETrellinError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
