#pragma once
// The tuning window: one vertical slider per tunable property of an element
// (visible, a plain value, not 0) or per independent variable of a page's
// equations. Each move sets the value and has the page compute again, so the
// curves of the measurements that use it follow the slider.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "numeric/Quantities.h"

class QLabel;
class QSlider;
class TCommonItem;
class TFloatEdit;
class TSchemFrame;
class TEquations;
class Tcircuit;
class Tproperty;

// One slider with its value, maximum (above) and minimum (below) edits.
class TTuneBar : public QWidget {
    Q_OBJECT
public:
    // CreateEx: tunes a property (its display value and unit).
    TTuneBar(QWidget *AOwner, Tproperty *p);
    // CreateVar: tunes a variable of the page's equations through the page.
    TTuneBar(QWidget *AOwner, const Tvariable &v, TSchemFrame *page);

    QSlider *TrackBar1 = nullptr; // 0..100, the top is the maximum
    TFloatEdit *ActV = nullptr;
    TFloatEdit *MaxV = nullptr;
    TFloatEdit *MinV = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Unit = nullptr; // the value's display unit, below the value
    std::function<void(TTuneBar *Sender)> OnChange;

    double Minimum() const { return FMin; }
    double Maximum() const { return FMax; }
    double Value() const { return FValue; }
    int Digits() const { return Fdigits; }
    void SetDigits(int d);
    // The slider at the value (its range read from the edits).
    void Actpos(double value);
    // The slider moved to position pos: the value follows and OnChange fires.
    void SliderMoved(int pos);
    // The tuned value becomes value (OnChanging fires before, OnChange after).
    void SetValue(double value);
    std::function<void(TTuneBar *Sender)> OnChanging;

private:
    void Build(const QString &name, const QString &unit);
    void Start(double value, double min, double max);
    void EditEntered();

    int Fdigits = 2;
    bool Finit = true;
    double FMin = 0;
    double FMax = 0;
    double FValue = 0;
    Tproperty *Fproperty = nullptr;
    Tvariable Fvar;
    TSchemFrame *Fpage = nullptr;
};

class TTuneForm : public QWidget {
    Q_OBJECT
public:
    TTuneForm();
    ~TTuneForm() override;

    // Sliders for the element of a symbol, or for the variables when Item is
    // the "Equations" block; anything else leaves the window as it is.
    void Execute(TSchemFrame &page, TCommonItem *Item);
    const std::vector<TTuneBar *> &Bars() const { return FBars; }
    // Forgets the page (it is going away).
    void Forget(const TSchemFrame *page);
    // The item's values changed elsewhere (its dialog): sliders that show
    // them start again from the new values.
    void Refresh(const TCommonItem *Item);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Onchange();
    void Recordchange();

    TSchemFrame *Fschem = nullptr;
    TCommonItem *FItem = nullptr;
    int FRecordedAt = -1; // the undo buffer's place after the tuning's record
    int FRecordedCount = -1;
    Tcircuit *Fcircuit = nullptr;
    TEquations *Eq = nullptr;
    std::vector<TTuneBar *> FBars;
};

// The program-wide tuning window. It belongs to the main window (so it stays
// in front of it) and goes with it; the next call makes a new one.
TTuneForm &TuneForm();
// The tuning window when there is one, else nullptr.
TTuneForm *ExistingTuneForm();

// The help topic of tuning (tune mode and the tuning window).
inline const char *const TuneHelpTopic = "html\\Tuning.htm";
