#pragma once
// "USB setup": the descriptor of an instrument on USB, with the USB power
// sensors and the USB smart instruments their libraries find to pick from.
// OK writes the descriptor to the instrument at once; Cancel leaves it (and
// stops a scan under way).

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QListWidget;
class QPushButton;
class TInstrument;

class TUSBsetupform : public QDialog {
    Q_OBJECT
public:
    explicit TUSBsetupform(QWidget *parent = nullptr);

    int execute(TInstrument *AInst);
    // Power sensors as "<model>:SN<serial>:Addr:<address>", then the 300-series
    // smart instruments as "USB::0x<vendor>::0x<product>::<model serial>".
    // A library that is not there adds nothing.
    void ScanBtnClick();

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Descripter = nullptr;
    QPushButton *ScanBtn = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent *e) override;

private:
    void ScanSensors();
    void ScanSmartInstruments();
    bool stopscan = false;
    QPointer<TInstrument> Finst;
};
