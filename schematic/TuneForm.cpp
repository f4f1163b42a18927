#include "schematic/TuneForm.h"

#include "schematic/SchemFrame.h"
#include "ui/FloatEdit.h"
#include "ui/HelpTopics.h"
#include "ui/ShellServices.h"
#include "ui/WindowTitle.h"
#include "simulator/NetList.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSlider>

#include <algorithm>
#include <cmath>

using schem::Tsymbol;

namespace {

constexpr int SliderRange = 100;
constexpr int BarWidth = 64;
constexpr int BarHeight = 234;

// The limits a slider runs between: half the value either side of it,
// within the limits given (when either is set), which bound what the value
// may take and are often far wider (a capacitance up to 1e12 pF).
void SliderLimits(double value, double &min, double &max)
{
    double lo = value / 2;
    double hi = value + value / 2;
    if (lo > hi)
        std::swap(lo, hi);
    if (min != 0 || max != 0) {
        lo = std::max(lo, min);
        hi = std::min(hi, max);
        if (lo >= hi)
            return; // the value at or beyond a limit: the given range
    }
    min = lo;
    max = hi;
}

} // namespace

// ---------------------------------------------------------------- TTuneBar

TTuneBar::TTuneBar(QWidget *AOwner, Tproperty *p) : QWidget(AOwner), Fproperty(p)
{
    Build(p->Name, p->ScaleText());
    if (p->IsValue) {
        if (p->Proptype == PT_Int)
            SetDigits(0);
        double min = 0, max = 0;
        p->GetMinMax(min, max);
        Start(p->Proptype == PT_Int ? p->Valueint : p->GetScaledValue(), min, max);
    }
    Finit = false;
}

TTuneBar::TTuneBar(QWidget *AOwner, const Tvariable &v, TSchemFrame *page) : QWidget(AOwner), Fvar(v), Fpage(page)
{
    Build(QString::fromStdString(v.name), QString());
    Start(v.value, v.minval, v.maxval);
    Finit = false;
}

void TTuneBar::Build(const QString &name, const QString &unit)
{
    // Wide enough for a value of six figures and its unit.
    setFixedSize(BarWidth, BarHeight);
    Label1 = new QLabel(name, this);
    Label1->setAlignment(Qt::AlignCenter);
    MaxV = new TFloatEdit(this);
    TrackBar1 = new QSlider(Qt::Vertical, this);
    TrackBar1->setRange(0, SliderRange);
    TrackBar1->setTickPosition(QSlider::TicksBothSides);
    TrackBar1->setTickInterval(5);
    // Position 0 at the top, where the maximum is.
    TrackBar1->setInvertedAppearance(true);
    TrackBar1->setInvertedControls(true);
    TrackBar1->setValue(SliderRange / 2);
    MinV = new TFloatEdit(this);
    ActV = new TFloatEdit(this);
    Unit = new QLabel(unit, this);
    Unit->setObjectName(QStringLiteral("Unit"));
    Unit->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, MaxV, TrackBar1, MinV, ActV, Unit})
        layout->addWidget(w, w == TrackBar1 ? 1 : 0, Qt::AlignHCenter);
    for (TFloatEdit *e : {ActV, MaxV, MinV}) {
        e->SetAlignment(Qt::AlignRight);
        e->setFixedWidth(BarWidth - 2);
        e->OnEnterPress = [this](QObject *, QChar &key) {
            if (key == u'\r' && !Finit)
                EditEntered();
        };
    }
    SetDigits(2);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int pos) {
        if (!Finit)
            SliderMoved(pos);
    });
}

void TTuneBar::Start(double value, double min, double max)
{
    SliderLimits(value, min, max);
    FMin = min;
    FMax = max;
    FValue = value;
    MinV->SetValue(min);
    MaxV->SetValue(max);
    ActV->SetValue(value);
    Actpos(value);
}

void TTuneBar::SetDigits(int d)
{
    Fdigits = d;
    for (TFloatEdit *e : {ActV, MaxV, MinV})
        e->SetDigits(d);
}

void TTuneBar::Actpos(double value)
{
    const double step = (FMax - FMin) / SliderRange;
    if (step == 0)
        return;
    const bool init = Finit;
    Finit = true;
    TrackBar1->setValue(int(std::lround(SliderRange - (value - FMin) / step)));
    Finit = init;
}

void TTuneBar::EditEntered()
{
    // New limits move the slider, never the value; a value typed in is taken
    // as typed, not as the slider's nearest step.
    FMin = double(MinV->Value());
    FMax = double(MaxV->Value());
    const bool typed = ActV->text() != ActV->FormatValue(FValue);
    const double value = typed ? double(ActV->Value()) : FValue;
    Actpos(value);
    if (typed)
        SetValue(value);
}

void TTuneBar::SliderMoved(int pos) { SetValue((FMax - FMin) * (SliderRange - pos) / SliderRange + FMin); }

void TTuneBar::SetValue(double value)
{
    if (OnChanging)
        OnChanging(this);
    FValue = value;
    if (Fproperty) {
        if (Fproperty->Proptype == PT_Int) {
            Fproperty->Valueint = int(std::lround(FValue));
            FValue = Fproperty->Valueint;
        } else {
            Fproperty->SetScaledValue(FValue);
        }
    } else if (Fpage) {
        Fpage->Doc().Setvariable(QString::fromStdString(Fvar.name), FValue);
        Fpage->Diagram().PropChanged = true;
    }
    const bool init = Finit;
    Finit = true;
    ActV->SetValue(FValue);
    Finit = init;
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------- TTuneForm

TTuneForm::TTuneForm() : QWidget(nullptr, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Tune"));
    setObjectName(QStringLiteral("TuneForm"));
    new QHBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(1);
}

TTuneForm::~TTuneForm() = default;

void TTuneForm::Execute(TSchemFrame &page, TCommonItem *Item)
{
    auto *text = dynamic_cast<TtextBlock *>(Item);
    auto *sym = dynamic_cast<Tsymbol *>(Item);
    if (!text && !(sym && sym->Circuit))
        return;
    for (TTuneBar *b : FBars)
        delete b;
    FBars.clear();
    Fschem = &page;
    Fcircuit = nullptr;
    Eq = nullptr;
    FItem = Item;
    FRecordedAt = -1;
    auto add = [this](TTuneBar *bar) {
        bar->setObjectName("Tunebar" + QString::number(FBars.size() + 1));
        bar->OnChanging = [this](TTuneBar *) { Recordchange(); };
        bar->OnChange = [this](TTuneBar *) { Onchange(); };
        layout()->addWidget(bar);
        FBars.push_back(bar);
    };
    if (text) {
        setWindowTitle(QStringLiteral("Variables"));
        Eq = page.Doc().Netlist()->Equations;
        for (int i = 0; Eq && i < Eq->IVcount(); ++i)
            add(new TTuneBar(this, Eq->GetIvar(i), &page));
    } else {
        Fcircuit = sym->Circuit;
        setWindowTitle(Fcircuit->Name());
        const TpropertyList &list = *Fcircuit->Properties;
        for (int k = 0; k < list.count(); ++k) {
            Tproperty *p = list.getitems(k);
            if (p->Tunable())
                add(new TTuneBar(this, p));
        }
    }
    // Owned by the main window, so that it stays in front of it while a
    // chart page is clicked to watch the curves move.
    QWidget *owner = ShellServices().Window();
    if (!owner)
        owner = page.window();
    if (parentWidget() != owner) {
        hide();
        setParent(owner, Qt::Tool);
    }
    int width = 0;
    for (TTuneBar *b : FBars)
        width = std::max(width, b->width() + 1);
    // Room for the title beside the title bar's buttons.
    const int title = WidthForTitle(*this);
    setFixedSize(std::max({width * int(FBars.size()), 2 * (BarWidth + 1), title}), BarHeight);
    // Beside the page's top right corner, where it hides no more of the
    // drawing than it must, and on the page's screen.
    const QRect onPage(page.mapToGlobal(QPoint(0, 0)), page.size());
    QPoint at(onPage.right() - frameGeometry().width() - 20, onPage.top() + 20);
    if (const QScreen *screen = page.screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - frameGeometry().width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - frameGeometry().height())));
    }
    // A window already shown stays where the user put it.
    if (!isVisible())
        move(at);
    show();
    raise();
}

void TTuneForm::Refresh(const TCommonItem *Item)
{
    if (Fschem && FItem && FItem == Item && isVisible())
        Execute(*Fschem, FItem);
}

void TTuneForm::Recordchange()
{
    // One undo step for the tuning of an item, until anything else is
    // recorded or undone.
    if (!Fschem || !FItem)
        return;
    const TUndoBuffer &undo = Fschem->Diagram().UndoBuffer();
    if (FRecordedAt == undo.Ptr() && FRecordedCount == undo.Count())
        return;
    Fschem->RecordElementProperties(FItem);
    FRecordedAt = undo.Ptr();
    FRecordedCount = undo.Count();
}

void TTuneForm::Forget(const TSchemFrame *page)
{
    if (Fschem != page)
        return;
    for (TTuneBar *b : FBars)
        delete b;
    FBars.clear();
    Fschem = nullptr;
    Fcircuit = nullptr;
    Eq = nullptr;
    FItem = nullptr;
    hide();
}

void TTuneForm::Onchange()
{
    if (Fschem)
        Fschem->Diagram1DataChanged();
}

void TTuneForm::closeEvent(QCloseEvent *e)
{
    if (Fschem) {
        Fschem->Doc().UpdateValues();
        Fschem->Diagram().Repaint();
    }
    QWidget::closeEvent(e);
}

bool TTuneForm::event(QEvent *e)
{
    // The keys of a tool window also reach its owner's shortcuts, and the
    // main window's F1 opens the help contents: the window claims F1 first,
    // so that the key opens the page of tuning.
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        e->accept();
        return true;
    }
    return QWidget::event(e);
}

void TTuneForm::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        ShowHelpTopic(QString::fromLatin1(TuneHelpTopic));
        return;
    }
    QWidget::keyPressEvent(e);
}

void TTuneForm::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && Fschem)
        Fschem->Doc().UpdateValues();
    QWidget::changeEvent(e);
}

namespace {
QPointer<TTuneForm> &TheTuneForm()
{
    static QPointer<TTuneForm> form;
    return form;
}
} // namespace

TTuneForm &TuneForm()
{
    QPointer<TTuneForm> &form = TheTuneForm();
    if (!form)
        form = new TTuneForm;
    return *form;
}

TTuneForm *ExistingTuneForm() { return TheTuneForm().data(); }
