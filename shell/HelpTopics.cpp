/*
 * Shows help pages, files under the program folder's "help/", in a single window. A topic is
 * turned into a path by HelpTopicPath and then loaded by Show, which puts a notice in the window
 * when there is no such file. Closing the window deletes it; the QPointer then reads null, and the
 * next topic makes a new one.
 */
#include "shell/HelpTopics.h"

#include "shell/ShellGlobals.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

class THelpWindow : public QDialog {
public:
    THelpWindow()
    {
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("Trellin3 Help"));
        setAttribute(Qt::WA_DeleteOnClose);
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
    if (!helpWindow)
        helpWindow = new THelpWindow;
    // A folder fails this test too, so an empty topic gets the notice.
    if (QFileInfo(path).isFile()) {
        helpWindow->Browser->setSource(QUrl::fromLocalFile(path));
    } else {
        helpWindow->Browser->setHtml(QStringLiteral("<h2>Help page missing</h2><p>The help page <tt>%1</tt> is not "
                                                    "installed.</p>")
                                         .arg(path.toHtmlEscaped()));
    }
    helpWindow->show();
    helpWindow->raise();
}

} // namespace

QString HelpTopicPath(const QString &file, const QString &topic)
{
    // Leading slashes go, as folder and topic are simply joined: "\intro.htm" becomes "intro.htm".
    QString t = QString(topic).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (t.startsWith(QLatin1Char('/')))
        t.remove(0, 1);
    const QString base = QFileInfo(file).completeBaseName();
    const QString folder = ProgramFolder + QStringLiteral("help/");
    // The program's own topics lie directly in "help/"; another file has a subfolder, so
    // "Other.chm" with "intro.htm" gives "help/Other/intro.htm".
    return base.compare(QLatin1String("Trellin3"), Qt::CaseInsensitive) == 0 ? folder + t : folder + base + QLatin1Char('/') + t;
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
