#include "ui/HelpTopics.h"

#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class THelpWindow : public QDialog {
public:
    explicit THelpWindow(QWidget *parent) : QDialog(parent, Qt::Window)
    {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("Trellin3 Help"));
        setAttribute(Qt::WA_DeleteOnClose);
        // The help never keeps the program running once the main window has closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        resize(720, 560);
        Browser = new QTextBrowser;
        Browser->setObjectName(QStringLiteral("HelpBrowser"));
        Browser->setOpenExternalLinks(true);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(Browser);
    }
    QTextBrowser *Browser;
};

QPointer<THelpWindow> helpWindow;

void Show(const QString &path)
{
    // Asked from a modal dialog, the help belongs to that dialog: in front of
    // it and usable while it is open (a window of its own would be blocked).
    QWidget *modal = QApplication::activeModalWidget();
    if (helpWindow && helpWindow->parentWidget() != modal) {
        helpWindow->close();
        helpWindow = nullptr;
    }
    if (!helpWindow)
        helpWindow = new THelpWindow(modal);
    if (QFileInfo(path).isFile()) {
        helpWindow->Browser->setSource(QUrl::fromLocalFile(path));
    } else {
        helpWindow->Browser->setHtml(QStringLiteral("<h2>Help page missing</h2><p>The help page <tt>%1</tt> is not "
                                                    "installed.</p>")
                                         .arg(path.toHtmlEscaped()));
    }
    helpWindow->show();
    helpWindow->raise();
    helpWindow->activateWindow();
}

} // namespace

QString HelpTopicPath(const QString &file, const QString &topic)
{
    QString t = QString(topic).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (t.startsWith(QLatin1Char('/')))
        t.remove(0, 1);
    const QString base = QFileInfo(file).completeBaseName();
    const QString folder = ProgramFolder + QStringLiteral("help/");
    return base.compare(QLatin1String("Trellin3"), Qt::CaseInsensitive) == 0 ? folder + t : folder + base + QLatin1Char('/') + t;
}

bool HelpTopicExists(const QString &file, const QString &topic)
{
    return QFileInfo(HelpTopicPath(file, topic)).isFile();
}

bool HelpTopicExists(const QString &topic)
{
    return HelpTopicExists(QStringLiteral("Trellin3.chm"), topic);
}

void ShowHelpTopic(const QString &topic)
{
    Show(HelpTopicPath(QStringLiteral("Trellin3.chm"), topic));
}

void ShowHelpFileTopic(const QString &file, const QString &topic)
{
    Show(HelpTopicPath(file, topic));
}

void ShowHelpContents()
{
    ShowHelpTopic(QStringLiteral("index.htm"));
}

QWidget *HelpWindow()
{
    return helpWindow;
}

void CloseHelp()
{
    if (helpWindow)
        helpWindow->close();
}
