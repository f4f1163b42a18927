#include "ui/DialogPrompt.h"

#include "ui/FileDialogColumns.h"
#include "ui/MessagePane.h"
#include "ui/ModalDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <deque>

namespace {

// For tests of the program as a process: TRELLIN_ANSWER_DIALOGS="Yes,No"
// presses those buttons of the coming message boxes in turn, each from
// inside the box's own event loop, as a person would; with the variable set
// every box that needs only acknowledging is closed the same way. Each
// answer is told on standard error once the box has closed.
struct TAnswers {
    bool active = false;
    std::deque<QString> buttons;
};

TAnswers &Answers()
{
    static TAnswers answers = [] {
        TAnswers a;
        a.active = qEnvironmentVariableIsSet("TRELLIN_ANSWER_DIALOGS");
        for (const QString &b : qEnvironmentVariable("TRELLIN_ANSWER_DIALOGS").split(u',', Qt::SkipEmptyParts))
            a.buttons.push_back(b.trimmed());
        return a;
    }();
    return answers;
}

// Arranges the press of the next answer (or of OK) once the box runs.
void AnswerLater(QMessageBox &box)
{
    TAnswers &a = Answers();
    if (!a.active)
        return;
    QString wanted = QStringLiteral("OK");
    if (!a.buttons.empty() && box.buttons().size() > 1) {
        wanted = a.buttons.front();
        a.buttons.pop_front();
    }
    QTimer::singleShot(100, &box, [&box, wanted] {
        for (QAbstractButton *b : box.buttons())
            if (QString(b->text()).remove(u'&').compare(wanted, Qt::CaseInsensitive) == 0) {
                b->click();
                return;
            }
        box.reject();
    });
}

void TellAnswer(const QMessageBox &box)
{
    if (!Answers().active)
        return;
    const QAbstractButton *b = box.clickedButton();
    std::fprintf(stderr, "Answered %s: %s\n", b ? qPrintable(QString(b->text()).remove(u'&')) : "(closed)",
                 qPrintable(box.text()));
    std::fflush(stderr);
}

QMessageBox::Icon IconOf(TPromptKind kind)
{
    switch (kind) {
    case TPromptKind::Information:
        return QMessageBox::Information;
    case TPromptKind::Warning:
        return QMessageBox::Warning;
    case TPromptKind::Error:
        return QMessageBox::Critical;
    case TPromptKind::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The filter as the dialogs of the program write it ("Text (*.txt)|*.txt|All|*.*") in Qt's form.
// Qt takes a row's patterns from its last bracket and, with the details hidden,
// shows the text before it: each row becomes its text and then the mask in
// brackets, so the mask filters and the text reads as written. A text that
// names no patterns of its own shows the mask once.
QString QtFilter(const QString &filter)
{
    static const QRegularExpression ownPatterns(QStringLiteral("\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList rows;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString mask = QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
        rows << (ownPatterns.match(text).hasMatch() ? text : text + mask) + mask;
    }
    return rows.isEmpty() ? filter : rows.join(QStringLiteral(";;"));
}

} // namespace

TPromptButton TDialogPrompt::Ask(TPromptKind kind, const QString &text, unsigned buttons)
{
    const std::pair<TPromptButton, QMessageBox::StandardButton> map[] = {
        {pbOk, QMessageBox::Ok},       {pbCancel, QMessageBox::Cancel}, {pbYes, QMessageBox::Yes},
        {pbNo, QMessageBox::No},       {pbIgnore, QMessageBox::Ignore}, {pbAbort, QMessageBox::Abort},
        {pbRetry, QMessageBox::Retry}};
    QMessageBox box(IconOf(kind), QStringLiteral("Trellin3"), CutShownText(text, MaxShownMessage, 40), QMessageBox::NoButton,
                    FParent);
    for (auto [b, qb] : map)
        if (buttons & b)
            box.addButton(qb);
    AnswerLater(box);
    ExecModal(box);
    TellAnswer(box);
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (auto [b, qb] : map)
        if (qb == chosen)
            return b;
    return (buttons & pbCancel) ? pbCancel : (buttons & pbNo) ? pbNo : pbOk;
}

namespace {

void ShowBox(QWidget *parent, TPromptKind kind, const QString &text)
{
    if (RunningWaits() > 0) {
        // Opened inside a wait that runs the window's commands (a capture
        // waiting for its instrument): the box stays up while the wait goes
        // on, and the wait ends at its own time, not at this box's OK.
        auto *box = new QMessageBox(IconOf(kind), QStringLiteral("Trellin3"), CutShownText(text, MaxShownMessage, 40),
                                    QMessageBox::Ok, parent);
        AnswerLater(*box);
        QObject::connect(box, &QDialog::finished, box, [box] { TellAnswer(*box); });
        ShowWithoutWaiting(box);
        return;
    }
    // The keys go back to the window under the message when it closes (a
    // dialog that refused a value is typed into again): closing it handed
    // them to no window where no window manager takes them back.
    const QPointer<QWidget> under =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent ? parent->window() : nullptr;
    QMessageBox box(IconOf(kind), QStringLiteral("Trellin3"), CutShownText(text, MaxShownMessage, 40),
                    QMessageBox::Ok, parent);
    AnswerLater(box);
    ExecModal(box);
    TellAnswer(box);
    // Once the box is gone: while it is there the window system gives the
    // keys back to no window.
    if (under)
        QTimer::singleShot(0, under, [under] {
            if (under->isVisible())
                under->activateWindow();
        });
}

// The line asked for, whose OK (or Enter) the check may refuse: the message
// is said over the box, which stays open with the refused text selected.
class TCheckedInputDialog : public QInputDialog {
public:
    TCheckedInputDialog(QWidget *parent, const TAnswerCheck &check) : QInputDialog(parent), FCheck(check) {}
    void done(int result) override
    {
        if (result == QDialog::Accepted && FCheck) {
            const QString refused = FCheck(textValue());
            if (!refused.isEmpty()) {
                ShowBox(this, TPromptKind::Error, refused);
                if (auto *edit = findChild<QLineEdit *>()) {
                    edit->setFocus(Qt::OtherFocusReason);
                    edit->selectAll();
                }
                return;
            }
        }
        QInputDialog::done(result);
    }

private:
    TAnswerCheck FCheck;
};

} // namespace

void TDialogPrompt::Show(TPromptKind kind, const QString &text)
{
    ShowBox(FParent, kind, text);
}

namespace {

QString &StartFolder()
{
    static QString folder;
    return folder;
}

// The names typed into a file dialog's name field: one name, or several in
// double quotes ("amp.s2p" "xy_mhz.csv").
QStringList TypedNames(const QString &text)
{
    if (!text.contains(u'"'))
        return text.trimmed().isEmpty() ? QStringList() : QStringList{text.trimmed()};
    QStringList names;
    const QStringList tokens = text.split(u'"');
    for (qsizetype i = 1; i < tokens.size(); i += 2)
        names << tokens[i];
    return names;
}

// The open dialog of several files. Typed names are matched against the
// files the chosen file type lists, and one it hides would be dropped from
// the choice without a word: such a name is said over the dialog, which
// stays open.
class TOpenFilesDialog : public QFileDialog {
public:
    TOpenFilesDialog(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
        : QFileDialog(parent, caption, folder, QtFilter(filter)), FFilter(filter)
    {
    }

    void accept() override
    {
        const auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // One typed name is opened whatever the type; of several, the
        // platform's dialog keeps only those its type lists.
        QStringList names = edit && fileMode() == QFileDialog::ExistingFiles ? TypedNames(edit->text()) : QStringList();
        if (names.size() < 2)
            names.clear();
        // The chosen type's masks, as the program's filter gives them (the
        // dialog may name the type without them).
        const QStringList rows = nameFilters();
        const QString chosen = selectedNameFilter();
        QString type;
        QStringList masks;
        for (qsizetype k = 0; k < rows.size(); ++k)
            if (rows[k] == chosen || rows[k].startsWith(chosen)) {
                const QStringList parts = FFilter.split(QLatin1Char('|'));
                type = parts.value(2 * k).trimmed();
                masks = parts.value(2 * k + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                break;
            }
        QStringList hidden;
        for (const QString &name : masks.isEmpty() ? QStringList() : names) {
            const QFileInfo file(directory(), name);
            if (!file.isFile())
                continue;
            bool listed = false;
            for (const QString &m : masks)
                listed = listed || QDir::match(m.trimmed(), file.fileName());
            if (!listed)
                hidden << "\"" + file.fileName() + "\"";
        }
        if (hidden.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        const qsizetype bracket = type.indexOf(u'(');
        ShowBox(this, TPromptKind::Error,
                hidden.join(QStringLiteral(", ")) + (hidden.size() == 1 ? " is" : " are") + " not of the file type \"" +
                    (bracket > 0 ? type.left(bracket).trimmed() : type) +
                    "\": choose that file's type, or All files, to open it with the others.");
    }

private:
    QString FFilter; // the program's form: description|mask|...
};

// A file dialog from the start folder, or from what is suggested: a folder,
// or a file (a name alone stays in the start folder); the folder of what
// was chosen is where the next one starts.
QStringList RunFileDialog(QWidget *parent, const QString &caption, const QString &filter, QFileDialog::FileMode mode,
                          const QString &suggested = QString())
{
    TOpenFilesDialog dialog(parent, caption, StartFolder(), filter);
    dialog.setFileMode(mode);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    FitFileDialogColumns(dialog);
    if (mode == QFileDialog::AnyFile)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QFileInfo start(suggested);
    if (!suggested.isEmpty() && start.isDir()) {
        dialog.setDirectory(suggested);
    } else if (!suggested.isEmpty()) {
        if (suggested.contains(u'/'))
            dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (ExecModal(dialog) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    if (!chosen.isEmpty())
        SetFileDialogFolder(QFileInfo(chosen.first()).absolutePath());
    return chosen;
}

} // namespace

QString FileDialogFolder()
{
    return StartFolder();
}

void SetFileDialogFolder(const QString &folder)
{
    StartFolder() = folder;
}

QString TDialogPrompt::AskSaveFileName(const QString &caption, const QString &filter, const QString &suggested)
{
    return RunFileDialog(FParent, caption, filter, QFileDialog::AnyFile, suggested).value(0);
}

QString TDialogPrompt::AskOpenFileName(const QString &caption, const QString &filter)
{
    return RunFileDialog(FParent, caption, filter, QFileDialog::ExistingFile).value(0);
}

QString TDialogPrompt::AskOpenFileFrom(const QString &caption, const QString &filter, const QString &suggested)
{
    return RunFileDialog(FParent, caption, filter, QFileDialog::ExistingFile, suggested).value(0);
}

QStringList TDialogPrompt::AskOpenFileNames(const QString &caption, const QString &filter)
{
    return RunFileDialog(FParent, caption, filter, QFileDialog::ExistingFiles);
}

QStringList TDialogPrompt::AskOpenFilesFrom(const QString &caption, const QString &filter, const QString &suggested)
{
    return RunFileDialog(FParent, caption, filter, QFileDialog::ExistingFiles, suggested);
}

QString TDialogPrompt::AskText(const QString &caption, const QString &prompt, const QString &initial, bool *ok,
                               const TAnswerCheck &check)
{
    TCheckedInputDialog box(FParent, check);
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("Trellin3") : caption);
    box.setLabelText(prompt);
    box.setTextValue(initial);
    *ok = ExecModal(box) == QDialog::Accepted;
    return *ok ? box.textValue() : initial;
}
