#include "automation/DialogObjects.h"

#include "chartpages/FileSearch.h"
#include "chartpages/SearchForm.h"
#include "platform/UserPrompt.h"
#include "ui/DialogPrompt.h"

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
    // The dialog opens in InitialDir with filename selected; a file name
    // with a folder of its own opens there.
    const QString suggested = s.InitialDir.isEmpty() || QDir::isAbsolutePath(s.FileName)
                                  ? s.FileName
                              : s.FileName.isEmpty() ? s.InitialDir
                                                     : QDir(s.InitialDir).filePath(s.FileName);
    QString chosen;
    if (FKind == Open) {
        // The program's own dialogs open where they are told; a prompt
        // without dialogs (a test's, the console's) answers as it answers.
        auto *dialogs = dynamic_cast<TDialogPrompt *>(&UserPrompt());
        chosen = dialogs ? dialogs->AskOpenFileFrom(s.Title, filter, suggested)
                         : UserPrompt().AskOpenFileName(s.Title, filter);
    } else {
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

void TOpenSearchObject::Execute()
{
    const QString folder = SearchDefaults().Folder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw EAutoError(hrInvalidArg, QStringLiteral("Search folder \"%1\" not found").arg(folder));
    TSearchForm form; // never shown: its status bar takes the progress
    form.Start();
}

const TClassBinding &TOpenSearchObject::Bindings()
{
    using T = TOpenSearchObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    const auto text = [](const char *name, QString TFileSearch::*field) {
        return std::vector<TBoundMember>{
            Bind<T>(name, K::Get, [field](T &, A) { return SearchDefaults().*field; }),
            Bind<T>(name, K::Put, [field](T &, A a) { SearchDefaults().*field = a[0].ToText(); }),
        };
    };
    // The dialog's port boxes take 1 to 99.
    const auto port = [](const char *name, int TFileSearch::*field) {
        return std::vector<TBoundMember>{
            Bind<T>(name, K::Get, [field](T &, A) { return std::int32_t(SearchDefaults().*field); }),
            Bind<T>(name, K::Put, [field, name](T &, A a) {
                const std::int32_t v = a[0].ToLong();
                if (v < 1 || v > 99)
                    throw EAutoError(hrInvalidArg,
                                     QStringLiteral("%1 must be 1 to 99, not %2").arg(QLatin1String(name)).arg(v));
                SearchDefaults().*field = v;
            }),
        };
    };
    static const TClassBinding b{"IOpenSearch", [&] {
        std::vector<TBoundMember> m;
        for (auto &&part : {text("Directory", &TFileSearch::Folder), text("Filemask", &TFileSearch::FileMask),
                            text("CurveMask", &TFileSearch::CurveMask)})
            m.insert(m.end(), part.begin(), part.end());
        m.push_back(Bind<T>("SubFolders", K::Get, [](T &, A) { return SearchDefaults().SubFolders; }));
        m.push_back(Bind<T>("SubFolders", K::Put, [](T &, A a) { SearchDefaults().SubFolders = a[0].ToBool(); }));
        m.push_back(Bind<T>("Filetype", K::Get, [](T &, A) {
            return std::int32_t(std::max<qsizetype>(0, SearchFileTypes().indexOf(SearchDefaults().Type)));
        }));
        m.push_back(Bind<T>("Filetype", K::Put, [](T &, A a) {
            const std::int32_t v = a[0].ToLong();
            if (v < 0 || v >= SearchFileTypes().size())
                throw EAutoError(hrInvalidArg, QStringLiteral("Filetype must be 0 to %1, not %2")
                                                   .arg(SearchFileTypes().size() - 1)
                                                   .arg(v));
            SearchDefaults().Type = SearchFileTypes()[v];
        }));
        for (auto &&part : {port("FromPort", &TFileSearch::FromPort), port("ToPort", &TFileSearch::ToPort)})
            m.insert(m.end(), part.begin(), part.end());
        m.push_back(Bind<T>("Execute", K::Method, [](T &s, A) { s.Execute(); }));
        return m;
    }()};
    return b;
}
