/*
 * Collects the criteria of a file search in a dialog, runs the search and reports the outcome. The
 * controls start from the settings in SearchDefaults, which Start overwrites with each new search,
 * so the next dialog opens with the last ones used. The start button leads through HasFolder and
 * OKbuttonClick to Start, which gets its criteria from the controls by way of Search. Afterwards
 * FolderMissing decides whether the dialog closes or stays open for another folder.
 */
#include "chartpages/SearchForm.h"

#include "chartpages/ChartFrame.h"
#include "chartpages/FileSearch.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "ui/BrowseForFolder.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

TFileSearch &SearchDefaults()
{
    // Created on the first call and shared by all callers; the reference lets Start assign to it.
    static TFileSearch last;
    return last;
}

TSearchForm::TSearchForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Search for files"));
    auto *form = new QFormLayout;
    Directory = new QLineEdit;
    Directory->setObjectName(QStringLiteral("Directory"));
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the dialog starts the search, also after Tab has passed this button.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(Directory, 1);
    folderRow->addWidget(browse);
    form->addRow(QStringLiteral("Search Folder"), folderRow);
    FilenameMask = new QLineEdit;
    FilenameMask->setObjectName(QStringLiteral("FilenameMask"));
    FilenameMask->setToolTip(QStringLiteral("A mask such as *.pmy, then any exclusions: -old* -tmp*"));
    form->addRow(QStringLiteral("Filename mask"), FilenameMask);
    Filetype = new QComboBox;
    Filetype->setObjectName(QStringLiteral("Filetype"));
    Filetype->addItems(SearchFileTypes());
    form->addRow(QStringLiteral("File type"), Filetype);
    Subdirs = new QCheckBox(QStringLiteral("Search sub folders"));
    Subdirs->setObjectName(QStringLiteral("Subdirs"));
    form->addRow(QString(), Subdirs);
    CurveMask = new QLineEdit;
    CurveMask->setObjectName(QStringLiteral("CurveMask"));
    form->addRow(QStringLiteral("Curve mask"), CurveMask);
    GroupBox1 = new QGroupBox(QStringLiteral("SnP port select"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *ports = new QFormLayout(GroupBox1);
    // Loops over the addresses of the member pointers, so both boxes are created with the same
    // range before they are named.
    for (QSpinBox **box : {&FromPort, &ToPort}) {
        *box = new QSpinBox;
        (*box)->setRange(1, 99);
    }
    FromPort->setObjectName(QStringLiteral("FromPort"));
    ToPort->setObjectName(QStringLiteral("ToPort"));
    ports->addRow(QStringLiteral("From"), FromPort);
    ports->addRow(QStringLiteral("To"), ToPort);

    auto *buttons = new QDialogButtonBox;
    // The accept role makes this button emit the box's accepted signal, which is connected below
    // to a check and not directly to accept.
    QPushButton *start = buttons->addButton(QStringLiteral("Start"), QDialogButtonBox::AcceptRole);
    start->setObjectName(QStringLiteral("OKbutton"));
    start->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    buttons->addButton(QDialogButtonBox::Help)->setObjectName(QStringLiteral("HelpButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // HasFolder may open the folder dialog. If the field is still blank afterwards, no search
        // runs and this dialog stays.
        if (!HasFolder())
            return;
        OKbuttonClick();
        // A folder that is not there is said, and the dialog stays for another.
        if (!FolderMissing()) {
            // Reached whenever the folder exists, also after a search that failed or found
            // nothing, as OKbuttonClick has already told the user.
            accept();
            return;
        }
        Directory->setFocus(Qt::OtherFocusReason);
        // With the text selected, typing replaces the wrong folder at once.
        Directory->selectAll();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this,
            [] { ShellServices().ShowHelp(QStringLiteral("html\\SearchForFiles.htm")); });
    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(GroupBox1);
    outer->addWidget(buttons);
    outer->addWidget(StatusBar1);

    const TFileSearch &last = SearchDefaults();
    Directory->setText(last.Folder);
    FilenameMask->setText(last.FileMask);
    CurveMask->setText(last.CurveMask);
    // indexOf gives -1 for a type that is not in the list; the maximum turns that into the first
    // entry.
    Filetype->setCurrentIndex(std::max<int>(0, SearchFileTypes().indexOf(last.Type)));
    Subdirs->setChecked(last.SubFolders);
    FromPort->setValue(last.FromPort);
    ToPort->setValue(last.ToPort);
    connect(Filetype, &QComboBox::currentIndexChanged, this, [this] { FiletypeChange(); });
    // Called by hand because the type was selected before the connection was made. It must also
    // follow the layouts, which give GroupBox1 its parent: a widget without one would become a
    // window of its own when made visible.
    FiletypeChange();
}

// The controls are filled in the constructor, not here, so a second call on the same form shows
// what was left in them.
int TSearchForm::Execute() { return ExecModal(*this); }

void TSearchForm::FiletypeChange()
{
    // Port boxes and curve mask exclude each other. The unused ones keep their values, and Search
    // still copies them.
    const bool snp = Filetype->currentText() == QLatin1String("SnP");
    GroupBox1->setVisible(snp);
    FromPort->setEnabled(snp);
    ToPort->setEnabled(snp);
    CurveMask->setEnabled(!snp);
}

// A cancelled choice keeps the folder that was there.
void TSearchForm::BitBtn1Click()
{
    // The program's own folder dialog: its columns fit their texts.
    TBrowseForFolder browse(this);
    browse.Caption = QStringLiteral("Select a search folder");
    browse.FolderName = Directory->text();
    if (browse.Execute())
        Directory->setText(browse.FolderName);
}

bool TSearchForm::HasFolder()
{
    // A blank field opens the folder dialog; if that is cancelled the text stays blank and the
    // status bar asks for a folder. Whether the folder exists is not tested here but in
    // FolderMissing.
    if (Directory->text().trimmed().isEmpty())
        BitBtn1Click();
    if (!Directory->text().trimmed().isEmpty())
        return true;
    StatusBar1->showMessage(QStringLiteral("Choose the folder to search"));
    return false;
}

TFileSearch TSearchForm::Search() const
{
    TFileSearch s;
    // Trimmed as in HasFolder and FolderMissing, so all of them judge the same path. The masks are
    // passed on as typed.
    s.Folder = Directory->text().trimmed();
    s.FileMask = FilenameMask->text();
    s.Type = Filetype->currentText();
    s.SubFolders = Subdirs->isChecked();
    s.CurveMask = CurveMask->text();
    s.FromPort = FromPort->value();
    s.ToPort = ToPort->value();
    return s;
}

TFileSearchResult TSearchForm::OKbuttonClick()
{
    TFileSearchResult result;
    try {
        // If Start throws, the assignment does not happen and the caller gets the default result
        // after the error has been shown.
        result = Start();
    } catch (const std::exception &e) {
        // Start clears the status bar only when it returns normally, so the path of the last file
        // would otherwise remain.
        StatusBar1->clearMessage();
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
        return result;
    }
    // What was found is said whole: in the status bar's wide panel, and in
    // the messages, where it stays.
    const auto say = [](const QString &text) {
        ShellServices().SetStatus(6, text);
        ShellServices().AddLine(TMessageList::Messages, text);
    };
    if (result.Page) {
        // Gives for example "Search: 1 curve from 3 files drawn on page ...". The last call fills
        // two markers in one pass, so a "%1" inside the caption stays as it is.
        say(QStringLiteral("Search: %1 %2 from %3 %4 drawn on page \"%5\"")
                .arg(result.Curves)
                .arg(result.Curves == 1 ? QStringLiteral("curve") : QStringLiteral("curves"))
                .arg(result.Files)
                .arg(result.Files == 1 ? QStringLiteral("file") : QStringLiteral("files"), result.Page->Caption));
        return result;
    }
    // Nothing found is said where it stays: which of the masks let nothing through.
    const TFileSearch s = Search();
    // The cases run from the outside in: no file of the type, none passing the filename mask, then
    // files that were counted but gave no page. For SnP the last case names no curve mask, as that
    // field is disabled.
    QString why;
    const QString folder = QDir::toNativeSeparators(s.Folder);
    if (result.Files == 0 && s.FileMask.trimmed().isEmpty())
        why = QStringLiteral("Search: no %1 file in %2").arg(s.Type, folder);
    else if (result.Files == 0)
        why = QStringLiteral("Search: no %1 file in %2 matches \"%3\"").arg(s.Type, folder, s.FileMask.trimmed());
    else if (s.Type == QLatin1String("SnP"))
        why = QStringLiteral("Search: no curves found in %1 files").arg(result.Files);
    else
        why = QStringLiteral("Search: no curve in %1 files matches \"%2\"").arg(result.Files).arg(s.CurveMask.trimmed());
    say(why);
    return result;
}

bool TSearchForm::FolderMissing() const
{
    // A blank field does not count as missing, since HasFolder deals with it. A path that names an
    // ordinary file does.
    const QString folder = Directory->text().trimmed();
    return !folder.isEmpty() && !QFileInfo(folder).isDir();
}

TFileSearchResult TSearchForm::Start()
{
    const TFileSearch s = Search();
    // Remembered before the search runs, so the settings survive one that throws or finds nothing.
    SearchDefaults() = s;
    TFileSearchResult result = RunFileSearch(s, [this](const QString &path) {
        StatusBar1->showMessage(path);
        // Lets the status bar repaint during the search. User input is held back, so Start cannot
        // be pressed again while a search is running.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    StatusBar1->clearMessage();
    return result;
}

void TSearchForm::keyReleaseEvent(QKeyEvent *e)
{
    // Shows the same page as the Help button; the event still goes on to QDialog.
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(QStringLiteral("html\\SearchForFiles.htm"));
    QDialog::keyReleaseEvent(e);
}
