/*
 * Builds the equation dialog, loads an equation into it and compiles the edited text when OK is
 * pressed. Prepare keeps a pointer to the caller's equation and fills the rows; while compiling, a
 * temporary variable handler looks up unknown names in those rows and records the measurements
 * used in the equation. Success closes the dialog with the equation already changed, and failure
 * puts its old contents back. The equation must outlive the dialog's run, as it is edited in
 * place.
 */
#include "measurements/EqPlot.h"

#include "analysis/OutputEquation.h"
#include "measurements/Measurement.h"
#include "numeric/Errors.h"
#include "ui/ShellServices.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <QSet>

#include <exception>

TEqplot::TEqplot(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Equation -"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    SwpVar = new QLineEdit(QStringLiteral("X"), this);
    form->addRow(QStringLiteral("Sweep variable"), SwpVar);
    edit1 = new QComboBox(this);
    edit1->setEditable(true);
    edit1->setEditText(QStringLiteral("2^X"));
    form->addRow(QStringLiteral("Equation"), edit1);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Measurements"), this));
    MeasList = new QTreeWidget(this);
    MeasList->setRootIsDecorated(false);
    MeasList->setHeaderLabels({QStringLiteral("Var"), QStringLiteral("Measurement")});
    MeasList->setColumnWidth(0, 80);
    MeasList->setColumnWidth(1, 283);
    MeasList->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(MeasList);
    ErrorText = new QLabel(this);
    ErrorText->setWordWrap(true);
    ErrorText->setStyleSheet(QStringLiteral("color: #b00000"));
    ErrorText->hide();
    layout->addWidget(ErrorText);
    auto *buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { StartButtonClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelp(); });
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { ShowHelp(); });
    resize(420, 360);
}

void TEqplot::FillList(const TopEquation &eq, const std::vector<Tmeasurement *> &measurements)
{
    // FRows and MeasList are filled in step, row for row; the compile handler reads FRows, the
    // user sees MeasList.
    MeasList->clear();
    FRows.clear();
    // A letter the equation uses stays with its measurement, whatever comes
    // and goes before it in the tree; the others take the letters left, in
    // tree order.
    const auto letterOf = [&eq](const Tmeasurement *m) -> QString {
        for (const TeqVar &v : eq.Vars)
            if (v.Source == m)
                return QString::fromStdString(v.Name);
        return {};
    };
    // Letters of deleted measurements count as taken too, and upper case makes a used b block B.
    // If the equation uses A for the second of three measurements, the first gets B, the second
    // keeps A and the third gets C.
    QSet<QString> taken;
    for (const TeqVar &v : eq.Vars)
        taken.insert(QString::fromStdString(v.Name).toUpper());
    char16_t next = u'A';
    const auto freeLetter = [&] {
        while (taken.contains(QString(QChar{next})))
            ++next;
        return QString(QChar{next++});
    };
    for (Tmeasurement *m : measurements) {
        if (!m || m->OutputEquation())
            continue;
        QString l = letterOf(m);
        if (l.isEmpty())
            l = freeLetter();
        FRows.push_back({l, m, {}});
        MeasList->addTopLevelItem(new QTreeWidgetItem({l, QString::fromStdString(m->Text)}));
    }
    // A letter whose measurement was deleted keeps its place, named as gone.
    for (const TeqVar &v : eq.Vars)
        if (!v.Source) {
            const QString l = QString::fromStdString(v.Name);
            // The null measurement is what makes the compile handler refuse this letter.
            FRows.push_back({l, nullptr, QString::fromStdString(v.SourceName)});
            MeasList->addTopLevelItem(
                new QTreeWidgetItem({l, QString::fromStdString(v.SourceName) + " (deleted)"}));
        }
}

int TEqplot::execute(TopEquation &eq, const std::vector<Tmeasurement *> &measurements)
{
    Prepare(eq, measurements);
    const int result = exec();
    // The equation comes from the caller, so the pointer is dropped once the dialog closes; a
    // later OK without Prepare then does nothing.
    Cparser = nullptr;
    return result;
}

void TEqplot::Prepare(TopEquation &eq, const std::vector<Tmeasurement *> &measurements)
{
    Cparser = &eq;
    // The dialog object can be shown again, so the result of an earlier run must not survive.
    setResult(QDialog::Rejected);
    FillList(eq, measurements);
    setWindowTitle("Equation - " + QString::fromStdString(eq.Name));
    edit1->setEditText(QString::fromStdString(eq.Line));
    SwpVar->setText(QString::fromStdString(eq.Xvarname));
    ErrorText->hide();
}

void TEqplot::StartButtonClick()
{
    if (!Cparser)
        return;
    TopEquation &eq = *Cparser;
    const QString text = edit1->currentText().trimmed();
    if (text.isEmpty()) {
        ErrorText->setText(QStringLiteral("Nothing to evaluate."));
        ErrorText->show();
        return;
    }
    // Letters meet their measurements here, while the dialog lists them;
    // the equation's own handler answers again afterwards.
    const TonGetVariable own = eq.OnGetVariable;
    // The equation's own lookup goes first, and a name it leaves as NTvoid is matched against the
    // rows. A name that no row has is left as NTvoid.
    eq.OnGetVariable = [this, &eq](const std::string &name, TNumtype &type) {
        eq.GetVar(name, type);
        if (type != NTvoid)
            return;
        for (const TRow &row : FRows)
            if (SameName(row.Letter.toStdString(), name)) {
                if (!row.Measurement)
                    throw ETrellinError(name + ": the measurement " + row.Lost.toStdString() + " was deleted");
                TeqVar v;
                v.Name = row.Letter.toStdString();
                v.Source = row.Measurement;
                v.SourceName = row.Measurement->Text;
                v.Ntype = row.Measurement->IsComplex() ? NTcomplex : NTfloat;
                type = v.Ntype;
                eq.Vars.push_back(std::move(v));
                return;
            }
    };
    // A failed compile leaves the equation as it was before OK.
    const std::string oldLine = eq.Line;
    const std::string oldXvar = eq.Xvarname;
    const std::vector<TeqVar> oldVars = eq.Vars;
    // Emptied so that the compile gathers the variables afresh; a letter dropped from the text
    // loses its entry and is free to be handed out by the next FillList.
    eq.Vars.clear();
    eq.Xvarname = SwpVar->text().trimmed().toStdString();
    eq.Line = text.toStdString();
    eq.Compiled = false;
    try {
        CompileEquation(eq);
    } catch (const std::exception &e) {
        // The temporary handler captures this dialog, so it must come off on failure as well as on
        // success.
        eq.OnGetVariable = own;
        eq.Line = oldLine;
        eq.Xvarname = oldXvar;
        eq.Vars = oldVars;
        // The compile worked on the rejected text, so the restored line is marked as not compiled.
        eq.Compiled = false;
        ErrorText->setText(QString::fromUtf8(e.what()));
        ErrorText->show();
        return;
    }
    eq.OnGetVariable = own;
    accept();
}

void TEqplot::ShowHelp()
{
    ShellServices().ShowHelp(QStringLiteral("html\\OutputEquations.htm"));
}
