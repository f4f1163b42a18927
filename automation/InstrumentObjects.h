#pragma once
// The instrument objects: one instrument driver as a script sees it (its
// remote-control settings, raw exchanges, name and kind), and the network
// analyser, spectrum analyser, scalar analyser and oscilloscope objects,
// which add their kind's settings, marker and trace buffer.
//
// An object either wraps a project instrument (the Instruments collection
// makes it) or owns a driver of its own (a client creates it by name: not
// in the project, shown nowhere, freed with the object). A wrapper never
// frees its driver and guards it: once the project instrument is deleted,
// every member fails with "object no longer exists".

#include "automation/AutoObject.h"

#include <QPointer>

#include <memory>

class TInstrument;
class TOscilloscope;
class TScalar;
class TSpecAna;
class TVNA;

class TInstrumentObject : public TAutoObject {
public:
    // A driver of the object's own.
    explicit TInstrumentObject(std::unique_ptr<TInstrument> owned);
    // A project instrument's driver, not owned.
    explicit TInstrumentObject(TInstrument *project);
    ~TInstrumentObject() override;

    // The driver; raises "object no longer exists" once it is gone.
    TInstrument &Driver() const;
    bool Owned() const { return FOwned != nullptr; }

    // The largest ReadBytes a client may ask for in one call.
    static constexpr int MaxReadBytes = 16 * 1024 * 1024;

    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
    // The members every instrument interface starts with, for the kinds'
    // bindings.
    static std::vector<TBoundMember> InstrumentMembers();

private:
    std::unique_ptr<TInstrument> FOwned;
    QPointer<TInstrument> FDriver;
};

class TVNAObject : public TInstrumentObject {
public:
    TVNAObject();
    explicit TVNAObject(TVNA *project);
    TVNA &Vna() const;
    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};

class TSpecAnaObject : public TInstrumentObject {
public:
    TSpecAnaObject();
    explicit TSpecAnaObject(TSpecAna *project);
    TSpecAna &Analyser() const;
    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};

class TScalarObject : public TInstrumentObject {
public:
    TScalarObject();
    explicit TScalarObject(TScalar *project);
    TScalar &Analyser() const;
    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};

class TScopeObject : public TInstrumentObject {
public:
    TScopeObject();
    explicit TScopeObject(TOscilloscope *project);
    TOscilloscope &Scope() const;
    const TClassBinding &Binding() const override { return Bindings(); }
    static const TClassBinding &Bindings();
};

// The object of the driver's kind wrapping a project instrument: a network,
// spectrum or scalar analyser or an oscilloscope object, else a plain
// instrument object.
std::shared_ptr<TInstrumentObject> WrapInstrument(TInstrument *driver);

// The text of raw bytes as ReadBytes gives it: one character per byte, its
// code the byte's value (0xB5 is U+00B5).
QString BytesToText(const char *bytes, int count);
