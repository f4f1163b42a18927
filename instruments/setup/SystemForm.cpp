/*
 * Shows the settings of a GPIB controller in a dialog and writes them back on Apply or OK. The
 * table of card items ties three things together: a row's position is the radio button's id, its
 * caption is the label and its type is what the controller stores. FormActivate copies the
 * controller into the controls, CardDriverChange enables the fields that suit the chosen card, and
 * ApplyButtonClick checks the host before it writes. Edits enable Apply, and OK writes only while
 * it is enabled. TestBtnClick builds a separate controller from the typed host, so a test needs no
 * Apply first.
 */
#include "instruments/setup/SystemForm.h"

#include "instruments/bus/Ping.h"
#include "platform/UserPrompt.h"
#include "ui/IPEdit.h"
#include "ui/ModalDialog.h"
#include "ui/ShellServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct TCardItem {
    const char *Caption;
    TlibType Type;
};

// "None" is no card at all: no library is loaded and GPIB instruments say so.
const TCardItem CardItems[] = {
    {"Agilent (SICL)", LtSicl},
    {"National Instruments / linux-gpib (NI-488.2)", LtNi488},
    {"Prologix USB", LtPrologix},
    {"Prologix LAN", LtPrologixLAN},
    {"None", LtNone},
};

const QString HelpTopic = QStringLiteral("html\\settingup.htm");

} // namespace

const QStringList &TSystemForm::CardDriverItems()
{
    // Built from the table on the first call and kept, so the returned reference stays valid.
    static const QStringList items = [] {
        QStringList out;
        for (const TCardItem &i : CardItems)
            out << QString::fromLatin1(i.Caption);
        return out;
    }();
    return items;
}

TlibType TSystemForm::LibTypeOfItem(int item)
{
    // Out-of-range items, including the -1 of an empty selection, count as no card: 2 gives
    // LtPrologix, 5 and -1 give LtNone.
    return item >= 0 && item < int(std::size(CardItems)) ? CardItems[item].Type : LtNone;
}

int TSystemForm::ItemOfLibType(TlibType type)
{
    for (int i = 0; i < int(std::size(CardItems)); ++i)
        if (CardItems[i].Type == type)
            return i;
    return -1; // a type no item offers (the 488 library of another vendor)
}

// Holds a reference to gpib, which must outlive the dialog.
TSystemForm::TSystemForm(TGPIB &gpib, QWidget *parent) : QDialog(parent), FGpib(gpib)
{
    setWindowTitle(QStringLiteral("System setup"));
    auto *cards = new QGroupBox(QStringLiteral("Card driver"));
    cards->setObjectName(QStringLiteral("CardDriver"));
    auto *cardLayout = new QVBoxLayout(cards);
    CardDriverGroup = new QButtonGroup(this);
    for (int i = 0; i < CardDriverItems().size(); ++i) {
        auto *b = new QRadioButton(CardDriverItems()[i]);
        CardDriverGroup->addButton(b, i);
        cardLayout->addWidget(b);
    }
    BoardName = new QLineEdit;
    BoardName->setObjectName(QStringLiteral("BoardName"));
    auto *sicl = new QFormLayout;
    sicl->addRow(QStringLiteral("SICL Board Name"), BoardName);

    auto *ni = new QGroupBox(QStringLiteral("NI settings"));
    auto *niLayout = new QFormLayout(ni);
    BoardNo = new QSpinBox;
    BoardNo->setObjectName(QStringLiteral("BoardNo"));
    BoardNo->setRange(0, 31);
    AssertIFC = new QCheckBox(QStringLiteral("Assert IFC on first Load"));
    AssertREN = new QCheckBox(QStringLiteral("Assert REN"));
    Use4882 = new QCheckBox(QStringLiteral("488.2 Commands"));
    niLayout->addRow(QStringLiteral("NI board Number"), BoardNo);
    niLayout->addRow(AssertIFC);
    niLayout->addRow(AssertREN);
    niLayout->addRow(Use4882);

    auto *lan = new QGroupBox(QStringLiteral("Prologix LAN settings"));
    auto *lanLayout = new QFormLayout(lan);
    HostEdit = new QLineEdit;
    HostEdit->setObjectName(QStringLiteral("HostEdit"));
    TestBtn = new QPushButton(QStringLiteral("Test"));
    lanLayout->addRow(QStringLiteral(" IP address"), HostEdit);
    lanLayout->addRow(QString(), TestBtn);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
    ApplyButton = buttons->addButton(QStringLiteral("Apply"), QDialogButtonBox::ApplyRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    // A refused host keeps the dialog open; with Apply disabled there is nothing to write and OK
    // just closes.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (ApplyButton->isEnabled() && !ApplyButtonClick())
            return;
        accept();
    });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        ApplyButton->setEnabled(false);
        reject();
    });
    connect(help, &QPushButton::clicked, this, [] { ShellServices().ShowHelp(HelpTopic); });
    connect(TestBtn, &QPushButton::clicked, this, [this] { TestBtnClick(); });

    // idClicked comes from user clicks alone; code that checks a button must call CardDriverChange
    // itself, as SetCardDriver and FormActivate do.
    connect(CardDriverGroup, &QButtonGroup::idClicked, this, [this] { CardDriverChange(); });
    for (QLineEdit *e : {BoardName, HostEdit})
        connect(e, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(BoardNo, &QSpinBox::valueChanged, this, [this] { Changed(); });
    for (QCheckBox *c : {AssertIFC, AssertREN, Use4882})
        connect(c, &QCheckBox::toggled, this, [this] { Changed(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cards);
    layout->addLayout(sicl);
    layout->addWidget(ni);
    layout->addWidget(lan);
    layout->addWidget(buttons);
    // Comes last because it fills the controls and disables Apply, and so needs them to exist.
    FormActivate();
}

// Reads the controller again at each opening, so edits left from a cancelled run are discarded.
int TSystemForm::Execute()
{
    FormActivate();
    return ExecModal(*this);
}

int TSystemForm::CardDriver() const { return CardDriverGroup->checkedId(); }

void TSystemForm::SetCardDriver(int item)
{
    // An id without a button leaves the selection alone, yet CardDriverChange still runs and marks
    // the dialog as edited.
    if (QAbstractButton *b = CardDriverGroup->button(item))
        b->setChecked(true);
    CardDriverChange();
}

void TSystemForm::FormActivate()
{
    FActivating = true;
    const int item = ItemOfLibType(FGpib.LibType());
    if (item >= 0) {
        CardDriverGroup->button(item)->setChecked(true);
    } else if (QAbstractButton *checked = CardDriverGroup->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for a moment. Without this the earlier card would stay selected for a library
        // type that has no item.
        CardDriverGroup->setExclusive(false);
        checked->setChecked(false);
        CardDriverGroup->setExclusive(true);
    }
    BoardNo->setValue(FGpib.NIBoardNo());
    BoardName->setText(FGpib.Libname);
    AssertIFC->setChecked(FGpib.AssertIFC);
    AssertREN->setChecked(FGpib.AssertREN);
    Use4882->setChecked(FGpib.Use4882);
    HostEdit->setText(FGpib.LanIP);
    CardDriverChange();
    ApplyButton->setEnabled(false);
    FActivating = false;
}

void TSystemForm::Changed()
{
    if (!FActivating)
        ApplyButton->setEnabled(true);
}

void TSystemForm::CardDriverChange()
{
    const int item = CardDriver();
    const TlibType type = LibTypeOfItem(item);
    BoardName->setEnabled(type == LtSicl);
    for (QWidget *w : std::initializer_list<QWidget *>{BoardNo, AssertIFC, AssertREN, Use4882})
        w->setEnabled(type == LtNi488);
    HostEdit->setEnabled(type == LtPrologixLAN);
    TestBtn->setEnabled(type == LtPrologixLAN);
    Changed();
}

bool TSystemForm::HostAccepted()
{
    // The short circuit matters: HostFieldAccepted tells the user about a bad host, so it must not
    // run for a card that does not use one.
    return LibTypeOfItem(CardDriver()) != LtPrologixLAN || HostFieldAccepted(*HostEdit);
}

bool TSystemForm::ApplyButtonClick()
{
    // Before the first write, so a refused host leaves the controller unchanged.
    if (!HostAccepted())
        return false;
    // Without a checked item the controller keeps its library type, so a type that has no item
    // survives an Apply of the other fields.
    if (CardDriver() >= 0)
        FGpib.SetLibType(LibTypeOfItem(CardDriver()));
    FGpib.SetNIBoardNo(BoardNo->value());
    FGpib.Libname = BoardName->text().trimmed();
    FGpib.AssertIFC = AssertIFC->isChecked();
    FGpib.AssertREN = AssertREN->isChecked();
    FGpib.Use4882 = Use4882->isChecked();
    FGpib.LanIP = HostEdit->text().trimmed();
    ApplyButton->setEnabled(false);
    // Called once the controller holds the new values and Apply is disabled; an unset callback is
    // skipped.
    if (OnApplied)
        OnApplied();
    return true;
}

void TSystemForm::TestBtnClick()
{
    const QString host = HostEdit->text().trimmed();
    if (!HostAccepted())
        return;
    if (!PingHost(host)) {
        UserPrompt().Show(TPromptKind::Information, QStringLiteral("No ping response from adapter"));
        return;
    }
    // A failure of the probe ends as a message, not as an exception leaving the click handler.
    try {
        // Lives only for this block. Host, port and library type are set before Init; the port is
        // the one the program's controller uses, as the dialog has no field for it.
        TGPIB probe;
        probe.LanIP = host;
        probe.LanPort = FGpib.LanPort;
        probe.SetLibType(LtPrologixLAN);
        probe.Init();
        const QByteArray answer = probe.GetPXid();
        UserPrompt().Show(TPromptKind::Information,
                          "Adapter response -\"" + QString::fromLatin1(answer).trimmed() + "\"");
    } catch (const std::exception &e) {
        UserPrompt().Show(TPromptKind::Error, QString::fromUtf8(e.what()));
    }
}

void TSystemForm::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1)
        ShellServices().ShowHelp(HelpTopic);
    QDialog::keyReleaseEvent(e);
}
