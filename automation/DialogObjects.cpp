#include "automation/DialogObjects.h"

#include "platform/UserPrompt.h"

#include <QDir>
#include <QFileInfo>

TFileDialogState &TFileDialogObject::State(TKind kind)
{
    static TFileDialogState open, save;
    return kind == Open ? open : save;
}

QString TFileDialogObject::DialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return out.join(QStringLiteral(";;"));
}

bool TFileDialogObject::Execute()
{
    TFileDialogState &s = State();
    const QString filter = DialogFilter(s.Filter);
    QString chosen;
    if (FKind == Open) {
        chosen = UserPrompt().AskOpenFileName(s.Title, filter);
    } else {
        const QString suggested =
            s.InitialDir.isEmpty() || s.FileName.isEmpty() || QDir::isAbsolutePath(s.FileName)
                ? s.FileName
                : QDir(s.InitialDir).filePath(s.FileName);
        chosen = UserPrompt().AskSaveFileName(s.Title, filter, suggested);
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty() && !s.DefaultExt.isEmpty())
            chosen += u'.' + s.DefaultExt;
    }
    if (chosen.isEmpty())
        return false; // cancelled: the name stays
    s.FileName = chosen;
    return true;
}

namespace {

std::vector<TBoundMember> Members()
{
    using T = TFileDialogObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    const auto text = [](const char *name, QString TFileDialogState::*field) {
        return std::vector<TBoundMember>{
            Bind<T>(name, K::Get, [field](T &d, A) { return d.State().*field; }),
            Bind<T>(name, K::Put, [field](T &d, A a) { d.State().*field = a[0].ToText(); }),
        };
    };
    std::vector<TBoundMember> m;
    for (auto &&part : {text("filename", &TFileDialogState::FileName), text("InitialDir", &TFileDialogState::InitialDir),
                        text("Title", &TFileDialogState::Title), text("Filter", &TFileDialogState::Filter),
                        text("DefaultExt", &TFileDialogState::DefaultExt)})
        m.insert(m.end(), part.begin(), part.end());
    m.push_back(Bind<T>("Execute", K::Method, [](T &d, A) { return d.Execute(); }));
    return m;
}

} // namespace

const TClassBinding &TFileDialogObject::OpenBindings()
{
    static const TClassBinding b{"IOpenDlg", Members()};
    return b;
}

const TClassBinding &TFileDialogObject::SaveBindings()
{
    static const TClassBinding b{"ISaveDlg", Members()};
    return b;
}
