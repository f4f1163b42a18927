// Opening files: the dispatch by extension and the hand-off of a second start.
#include "shell/MainForm.h"

#include "numeric/Errors.h"
#include "shell/MessagePane.h"

#include <QFileInfo>
#include <QRegularExpression>

bool TMainForm::IsOpenableFile(const QString &fileName)
{
    static const QRegularExpression kinds(
        QStringLiteral("\\.(wqd|s\\dp|s\\d\\dp|ts|pmy|mdif|mdf|cfg|lp.*|sp|spl|csv|prn|vbs|js)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(fileName);
    return info.isFile() && kinds.match(info.fileName()).hasMatch();
}

void TMainForm::OpenFile(const QString &fileName)
{
    const QString ext = QLatin1Char('.') + QFileInfo(fileName).suffix().toUpper();
    // Each kind gets its page or project routine as its subsystem arrives.
    ::AddErrorLine(QStringLiteral("Opening %1 files is not yet supported: %2").arg(ext, fileName));
}

void TMainForm::HandOff(const QString &argument)
{
    RaiseWindow();
    if (argument.isEmpty())
        return;
    if (!IsOpenableFile(argument)) {
        ::AddErrorLine(QStringLiteral("Not a file that can be opened: ") + argument);
        return;
    }
    try {
        OpenFile(argument);
    } catch (const ETrellinError &e) {
        ::AddErrorLine(QString::fromStdString(e.what()));
    }
}
