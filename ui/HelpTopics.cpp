#include "ui/HelpTopics.h"

#include "platform/AppFolders.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <map>

namespace {

std::map<QString, THelpPageMaker> &Makers()
{
    static std::map<QString, THelpPageMaker> makers; // by folder, lower case
    return makers;
}

// The topic of a file below the program's help folder ("elements/RES.htm"),
// empty for a file elsewhere.
QString TopicOfPath(const QString &path)
{
    const QString folder = QFileInfo(ProgramFolder + QStringLiteral("help/")).absoluteFilePath();
    const QString file = QFileInfo(path).absoluteFilePath();
    return file.startsWith(folder) ? file.mid(folder.size()) : QString();
}

// Shows installed pages, and made pages where no file is: a link from one
// made page to another, or from a file to a made page, finds it too.
class THelpBrowser : public QTextBrowser {
public:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type == QTextDocument::HtmlResource && name.isLocalFile() && !QFileInfo(name.toLocalFile()).isFile()) {
            const QString made = MadeHelpPage(TopicOfPath(name.toLocalFile()));
            if (!made.isEmpty())
                return made;
        }
        return QTextBrowser::loadResource(type, name);
    }
};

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
        Browser = new THelpBrowser;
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
    if (QFileInfo(path).isFile() || !MadeHelpPage(TopicOfPath(path)).isEmpty()) {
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
    const QString path = HelpTopicPath(file, topic);
    return QFileInfo(path).isFile() || !MadeHelpPage(TopicOfPath(path)).isEmpty();
}

void AddHelpPages(const QString &folder, THelpPageMaker maker)
{
    Makers()[folder.toLower()] = std::move(maker);
}

QString MadeHelpPage(const QString &topic)
{
    QString t = QString(topic).replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (t.startsWith(QLatin1Char('/')))
        t.remove(0, 1);
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash <= 0 || !t.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return {};
    const auto maker = Makers().find(t.left(slash).toLower());
    if (maker == Makers().end() || !maker->second)
        return {};
    const QString page = t.mid(slash + 1).chopped(4);
    // A page's name is one word of the table: nothing that leads elsewhere.
    for (QChar c : page)
        if (!c.isLetterOrNumber() && c != u'_')
            return {};
    return maker->second(page);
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
