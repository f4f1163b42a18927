/*
 * Keeps a table of data files and their values in step with Builder, which holds the list and does
 * the export. The add, move and delete handlers change Builder first, then rebuild the table with
 * Refill and choose a row with SelectRow. A change of the current row runs ShowFile, which puts
 * that file's text in the memo, and edits in the value column go straight back to Builder. Table
 * rows and Builder.files share their indices, apart from the blank row that stands for an empty
 * list.
 */
#include "datapages/MdifBuildForm.h"

#include "data/Dataset.h"
#include "datapages/DataFileDialog.h"
#include "platform/UserPrompt.h"
#include "ui/HelpTopics.h"
#include "ui/MessagePane.h"
#include "ui/UnwrappedLines.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

TMdifBuildForm::TMdifBuildForm(QWidget *parent)
    : QDialog(parent), Filelist(new QTableWidget(0, 2)), Memo1(new QPlainTextEdit), Varname(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Mdif Builder"));
    resize(560, 360);
    Filelist->setObjectName(QStringLiteral("Filelist"));
    Filelist->setHorizontalHeaderLabels({"File", "Value"});
    Filelist->verticalHeader()->hide();
    Filelist->setColumnWidth(0, 140);
    Filelist->setColumnWidth(1, 80);
    Filelist->setSelectionBehavior(QAbstractItemView::SelectRows);
    Filelist->setSelectionMode(QAbstractItemView::SingleSelection);
    Filelist->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    ShowLinesUnwrapped(*Memo1);
    Varname->setObjectName(QStringLiteral("Varname"));
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(Filelist);
    splitter->addWidget(Memo1);
    splitter->setSizes({270, 290});

    const auto button = [this](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption);
        b->setObjectName(name);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the VAR
        // name field would then click one of them.
        b->setAutoDefault(false);
        return b;
    };
    AddFilesButton = button(QStringLiteral("Add Files"), QStringLiteral("AddFilesButton"));
    ExportButton = button(QStringLiteral("Export"), QStringLiteral("ExportButton"));
    UpButton = button(QStringLiteral("Move Up"), QStringLiteral("UpButton"));
    DownButton = button(QStringLiteral("Move Down"), QStringLiteral("DownButton"));
    DeleteButton = button(QStringLiteral("Delete"), QStringLiteral("DeleteButton"));
    ClearAllButton = button(QStringLiteral("Clear All"), QStringLiteral("ClearAllButton"));
    ExitButton = button(QStringLiteral("Exit"), QStringLiteral("ExitButton"));
    HelpButton = button(QStringLiteral("Help"), QStringLiteral("HelpButton"));
    connect(AddFilesButton, &QPushButton::clicked, this, [this] { AddFilesBtnClick(); });
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(UpButton, &QPushButton::clicked, this, [this] { UpBtnClick(); });
    connect(DownButton, &QPushButton::clicked, this, [this] { DownBtnClick(); });
    connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(ClearAllButton, &QPushButton::clicked, this, [this] { AllOffButtonClick(); });
    connect(ExitButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(QStringLiteral("html\\MdifBuilder.htm")); });

    connect(Filelist, &QTableWidget::currentCellChanged, this, [this](int row) { ShowFile(row); });
    connect(Filelist, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Stores a typed value in the entry of the same index. The blank row of an empty list
        // fails the check (0 < 0), so text typed there belongs to no file and is not stored.
        if (column == 1 && row >= 0 && row < Builder.Count())
            Builder.files[static_cast<std::size_t>(row)].value = Filelist->item(row, 1)->text();
    });

    auto *buttons = new QGridLayout;
    buttons->addWidget(AddFilesButton, 0, 0);
    buttons->addWidget(UpButton, 0, 1);
    buttons->addWidget(DownButton, 0, 2);
    buttons->addWidget(DeleteButton, 0, 3);
    buttons->addWidget(ExportButton, 1, 0);
    buttons->addWidget(ClearAllButton, 1, 1);
    buttons->addWidget(ExitButton, 1, 2);
    buttons->addWidget(HelpButton, 1, 3);
    auto *var = new QFormLayout;
    var->addRow(QStringLiteral("VAR name"), Varname);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(var);
    layout->addLayout(buttons);

    // A caller may replace this function to supply the names without a prompt; an empty list means
    // that nothing is added.
    AskFiles = [this] {
        return UserPrompt().AskOpenFileNames(QStringLiteral("Import data files"),
                                             QStringLiteral("2 port touchstone files (*.S2P *.s2p)|*.S2P;*.s2p"));
    };
    Refill();
}

int TMdifBuildForm::SelectedRow() const
{
    const int row = Filelist->currentRow();
    // The blank row can be current while Builder is empty; it is reported as -1, so the handlers
    // treat it as no selection.
    return row >= 0 && row < Builder.Count() ? row : -1;
}

void TMdifBuildForm::SelectRow(int row)
{
    // An index outside the table leaves the selection as it is, so callers may pass -1. Otherwise
    // the file's text is shown through currentCellChanged, which is emitted only when the current
    // cell really changes.
    if (row >= 0 && row < Filelist->rowCount())
        Filelist->setCurrentCell(row, 0);
}

void TMdifBuildForm::Refill()
{
    // Filling cells emits cellChanged, which would write values back into Builder during the
    // rebuild, and dropping rows could emit currentCellChanged. As neither gets out, callers must
    // bring the memo up to date themselves when the selection does not move afterwards.
    const QSignalBlocker quiet(Filelist);
    Filelist->clearContents();
    // An empty list keeps one empty row, as the grid always shows one.
    Filelist->setRowCount(std::max(Builder.Count(), 1));
    for (int r = 0; r < Builder.Count(); ++r) {
        auto *file = new QTableWidgetItem(Builder.FileCell(r));
        // File names are read-only because only edits in column 1 are carried back to Builder.
        file->setFlags(file->flags() & ~Qt::ItemIsEditable);
        Filelist->setItem(r, 0, file);
        Filelist->setItem(r, 1, new QTableWidgetItem(Builder.files[static_cast<std::size_t>(r)].value));
    }
}

void TMdifBuildForm::ShowFile(int row)
{
    if (row < 0 || row >= Builder.Count()) {
        Memo1->clear();
        return;
    }
    // A file that cannot be read shows its error text in the memo, so the exception does not
    // escape into Qt's signal handling and the list stays usable.
    try {
        Memo1->setPlainText(ReadDataFileText(Builder.files[static_cast<std::size_t>(row)].Fn0).join(u'\n'));
    } catch (const std::exception &e) {
        Memo1->setPlainText(QString::fromUtf8(e.what()));
    }
}

void TMdifBuildForm::AddFilesBtnClick()
{
    const QStringList names = AskFiles ? AskFiles() : QStringList();
    if (names.isEmpty())
        return;
    // Taken before the files are added: the old count is the row selected afterwards as the first
    // new one, while the new count would lie past the last row.
    const int first = Builder.Count();
    Builder.AddFiles(names);
    Refill();
    SelectRow(first);
}

void TMdifBuildForm::UpBtnClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The selection moves to the row MoveUp returns, so repeated clicks keep acting on the same
    // file.
    const int to = Builder.MoveUp(row);
    Refill();
    SelectRow(to);
}

void TMdifBuildForm::DownBtnClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int to = Builder.MoveDown(row);
    Refill();
    SelectRow(to);
}

void TMdifBuildForm::DeleteBtnClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    Builder.Delete(row);
    Refill();
    // Selects the file that moved into the gap, or the new last one. With three files, deleting
    // row 1 selects min(1, 1) = 1 and deleting row 2 selects min(2, 1) = 1; deleting the only file
    // gives -1, which SelectRow ignores.
    SelectRow(std::min(row, Builder.Count() - 1));
    // The same row number may now hold another file, in which case no currentCellChanged comes.
    // This call refreshes the memo anyway, and clears it when no file is left.
    ShowFile(SelectedRow());
}

void TMdifBuildForm::AllOffButtonClick()
{
    Builder.Clear();
    Refill();
    // Refill is silent and no row is selected after it, so the memo has to be emptied here.
    Memo1->clear();
}

void TMdifBuildForm::ExportBtnClick()
{
    // The name field is not connected to Builder, so its text is copied just before each export.
    Builder.Varname = Varname->text();
    RunReporting([this] {
        const QString written = Builder.Export();
        if (!written.isEmpty())
            AddMessageLine("MDIF file written: " + written);
    });
}

void TMdifBuildForm::keyPressEvent(QKeyEvent *e)
{
    // Escape is the "Clear All" button's key, not the dialog's close.
    if (e->key() == Qt::Key_Escape) {
        ClearAllButton->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TMdifBuildForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        HelpButton->click();
    QDialog::keyReleaseEvent(e);
}
