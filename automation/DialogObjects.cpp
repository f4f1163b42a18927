/*
 * Offers the open and save dialogs and the file search as automation objects. Their members work
 * on state kept elsewhere, FileDialogState for a kind of dialog and SearchDefaults for the search,
 * so the settings do not belong to the single object. A client puts the settings first and then
 * calls Execute, which runs the dialog or the search. The binding tables pair each member name
 * with a small function and are built once, on first use.
 */
#include "automation/DialogObjects.h"

#include "chartpages/FileSearch.h"
#include "chartpages/SearchForm.h"

#include <QFileInfo>

TFileDialogState &TFileDialogObject::State() const
{
    return FileDialogState(FKind == Open ? TFileDialogKind::Open : TFileDialogKind::Save);
}

// Reports only whether a name came back; the client reads the name itself through the filename
// member.
bool TFileDialogObject::Execute()
{
    // Cancelled: false, and the name stays.
    return FKind == Open ? !ExecOpenDialog().isEmpty() : !ExecSaveDialog().isEmpty();
}

namespace {

std::vector<TBoundMember> Members()
{
    using T = TFileDialogObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    // Makes the Get and Put of one text field. The pointer to the field is captured by value,
    // because the functions live on in the table after Members has returned.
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
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good. The save dialog runs Members again for a table of its own with the same names.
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
    // Blanks around the name are ignored in these checks, so a name of blanks alone counts as
    // none.
    const QString folder = SearchDefaults().Folder.trimmed();
    if (folder.isEmpty())
        throw EAutoError(hrInvalidArg, QStringLiteral("No search folder: set Directory to the folder to search"));
    // Also refuses a path that exists but is a file.
    if (!QFileInfo(folder).isDir())
        throw EAutoError(hrInvalidArg, QStringLiteral("Search folder \"%1\" not found").arg(folder));
    TSearchForm form; // never shown: its status bar takes the progress
    form.Start();
}

const TClassBinding &TOpenSearchObject::Bindings()
{
    using T = TOpenSearchObject;
    using K = TMemberKind;
    using A = const TAutoArgs &;
    // The object argument goes unused in these functions: two search objects read and write the
    // same settings.
    const auto text = [](const char *name, QString TFileSearch::*field) {
        return std::vector<TBoundMember>{
            Bind<T>(name, K::Get, [field](T &, A) { return SearchDefaults().*field; }),
            Bind<T>(name, K::Put, [field](T &, A a) { SearchDefaults().*field = a[0].ToText(); }),
        };
    };
    // The dialog's port boxes take 1 to 99.
    const auto port = [](const char *name, int TFileSearch::*field) {
        // The Put function keeps the name pointer, not a copy of the text, so callers must pass a
        // string literal.
        return std::vector<TBoundMember>{
            Bind<T>(name, K::Get, [field](T &, A) { return std::int32_t(SearchDefaults().*field); }),
            Bind<T>(name, K::Put, [field, name](T &, A a) {
                const std::int32_t v = a[0].ToLong();
                // Tested before the assignment: putting 100 in FromPort fails with "FromPort must
                // be 1 to 99, not 100" and the old port stays.
                if (v < 1 || v > 99)
                    throw EAutoError(hrInvalidArg,
                                     QStringLiteral("%1 must be 1 to 99, not %2").arg(QLatin1String(name)).arg(v));
                SearchDefaults().*field = v;
            }),
        };
    };
    // The inner function runs once, while b is first set up; its captures by reference are not
    // used after that.
    static const TClassBinding b{"IOpenSearch", [&] {
        std::vector<TBoundMember> m;
        for (auto &&part : {text("Directory", &TFileSearch::Folder), text("Filemask", &TFileSearch::FileMask),
                            text("CurveMask", &TFileSearch::CurveMask)})
            m.insert(m.end(), part.begin(), part.end());
        m.push_back(Bind<T>("SubFolders", K::Get, [](T &, A) { return SearchDefaults().SubFolders; }));
        m.push_back(Bind<T>("SubFolders", K::Put, [](T &, A a) { SearchDefaults().SubFolders = a[0].ToBool(); }));
        m.push_back(Bind<T>("Filetype", K::Get, [](T &, A) {
            // The type is handed out as its position in SearchFileTypes. A type not in the list
            // gives -1, which becomes 0, the first entry.
            return std::int32_t(std::max<qsizetype>(0, SearchFileTypes().indexOf(SearchDefaults().Type)));
        }));
        m.push_back(Bind<T>("Filetype", K::Put, [](T &, A a) {
            const std::int32_t v = a[0].ToLong();
            // Keeps the index below inside the list: with four types, 0 to 3 pass and 4 is
            // refused.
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
