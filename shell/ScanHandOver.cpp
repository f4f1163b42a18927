// The hand-over of the instruments an instrument scan found: each result
// row becomes an instrument of the project, unless the project has that
// instrument already.
#include "shell/MainForm.h"

#include "instruments/ProjectInstruments.h"
#include "instruments/bus/ComPort.h"
#include "instruments/bus/LANSocket.h"
#include "numeric/Errors.h"
#include "platform/UserPrompt.h"
#include "shell/InstrumentHooks.h"

#include <cstring>

namespace {

// The kind a scan names, as the project file's class word.
QString ClassWord(const QString &kind)
{
    // The whole name must match, in any case: "spec ana" gives SPECANA. Any other kind gives an
    // empty word, which OnAddBtn reports as having no driver.
    static const std::pair<const char *, const char *> kinds[] = {
        {"VNA", "VNA"}, {"Spec Ana", "SPECANA"}, {"Scalar", "SCALAR"},
        {"Scope", "OSCILLOSCOPE"}, {"DMM", "DMM"},      {"NFmeter", "NFMETER"}, {"Power Meter", "POWERMETER"}};
    for (const auto &[name, word] : kinds)
        if (kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(word);
    return {};
}

int ToInt(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    // toInt returns 0 on failure, which could pass for a real address or port, so bad text throws.
    if (!ok)
        throw ETrellinError("'" + s.toStdString() + "' is not a valid integer value");
    return n;
}

// Where the connection text says the instrument is.
void SetConnection(TInstrument &inst, QString t)
{
    // The word must open the text, since mid() cuts it and one separator off by length: "GPIB 16"
    // leaves "16", "COM 3" leaves "3".
    if (t.contains(QLatin1String("LAN"))) {
        inst.SetRCtype(rc_lan);
        t = t.mid(4);
        inst.Socket().SetAddress(t);
    } else if (t.contains(QLatin1String("GPIB"))) {
        inst.SetRCtype(rc_gpib);
        inst.SetAddress(ToInt(t.mid(5)));
    } else if (t.contains(QLatin1String("COM"))) {
        inst.SetRCtype(rc_rs232);
        inst.Comport().SetPort(ToInt(t.mid(4)));
    }
    if (t.contains(QLatin1String("USB"))) {
        inst.SetRCtype(rc_usb);
        t = t.mid(4);
        inst.Descriptor = t.toLatin1();
    }
    if (t.contains(QLatin1String("VISA"))) {
        inst.SetRCtype(rc_visa);
        inst.Descriptor = t.mid(5).toLatin1();
    }
}

bool SameInstrument(const TInstrument &a, const TInstrument &b)
{
    // className() is a plain character pointer, so strcmp compares the text where == would compare
    // addresses. The model and the link count too, so FindModel and SetConnection must have run on
    // both.
    if (a.InstClass != b.InstClass || std::strcmp(a.metaObject()->className(), b.metaObject()->className()) != 0
        || a.ModelIndex() != b.ModelIndex() || a.RCtype() != b.RCtype())
        return false;
    // Only the address of the link in use is compared.
    switch (a.RCtype()) {
    case rc_gpib:
        return a.Address() == b.Address();
    case rc_rs232:
        return a.Comport().Port() == b.Comport().Port();
    case rc_lan:
        return a.Socket().Address() == b.Socket().Address();
    default:
        return true;
    }
}

} // namespace

void TMainForm::OnAddBtn(const QList<QStringList> &Found)
{
    TProjectInstruments *project = ProjectInstruments();
    if (!project)
        return;
    // Each row that is not added says why, all in one message at the end.
    QStringList notAdded;
    // Row 0 is not read, so a list of one row or none adds nothing.
    for (int row = 1; row < Found.size(); ++row) {
        // value() gives an empty string for a missing cell, so a short row is handled like one
        // with blanks. Without maker text the kind stands in: "DMM at GPIB 16".
        const QStringList &cells = Found[row];
        const QString maker = (cells.value(1) + " " + cells.value(2)).trimmed();
        const QString found = (maker.isEmpty() ? cells.value(0) : maker) + " at " + cells.value(3);
        const QString word = ClassWord(cells.value(0));
        if (cells.value(0).isEmpty()) {
            notAdded << found + ": the scan does not know this instrument, so there is no driver to add it with";
            continue;
        }
        // Signal generators and supplies have no driver here.
        if (word.isEmpty() || !TProjectInstruments::HasClass(word)) {
            notAdded << found + ": this program has no driver for a " + cells.value(0);
            continue;
        }
        std::unique_ptr<TInstrument> inst = TProjectInstruments::MakeInstrument(word);
        // SameInstrument compares InstClass, so it must be filled before the search below.
        if (inst->InstClass.isEmpty())
            inst->InstClass = word;
        inst->FindModel(cells.value(4));
        SetConnection(*inst, cells.value(3));
        const QString base = inst->Name.isEmpty() ? cells.value(0) : inst->Name;
        // A number is always added, the first one free: two new instruments with the base "VNA"
        // become "VNA1" and "VNA2". A name is taken only by Add, so an instrument refused below
        // uses up no number.
        for (int n = 1;; ++n)
            if (!project->Find(base + QString::number(n))) {
                inst->Name = base + QString::number(n);
                break;
            }
        // The search includes instruments added from earlier rows, so one found twice in a scan is
        // added once and then reported under the name it got.
        const TInstrument *same = nullptr;
        for (const TInstrument *other : project->Instruments())
            if (!same && SameInstrument(*inst, *other))
                same = other;
        if (same)
            notAdded << found + ": the project has it already as " + same->Name;
        else
            project->Add(std::move(inst));
    }
    if (!notAdded.isEmpty())
        UserPrompt().Show(TPromptKind::Information, "Not added:\n" + notAdded.join(u'\n'));
}
