#pragma once
// The common layer of the IVI class-driver wrappers: the inherent parts of an
// IVI driver (operation, identity, utility) as abstract interfaces, the
// wrappers that check every result and raise with the driver's name and the
// operation, the IVI error texts, and the session factory's CreateDriver.
// No IVI runtime exists on Linux: anything that can answer these interfaces
// may stand behind them (the tests use in-process fakes).

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

using HRESULT = std::int32_t;

// The result of a call on a part the driver did not deliver (a null
// interface pointer): reported like any failing call, never followed.
inline constexpr HRESULT E_POINTER_HR = HRESULT(0x80004003);

class IIviDriverOperation {
public:
    virtual ~IIviDriverOperation() = default;
    virtual HRESULT get_LogicalName(QString &value) = 0;
    virtual HRESULT get_IoResourceDescriptor(QString &value) = 0;
    virtual HRESULT get_DriverSetup(QString &value) = 0;
    virtual HRESULT get_Cache(bool &value) = 0;
    virtual HRESULT put_Cache(bool value) = 0;
    virtual HRESULT get_InterchangeCheck(bool &value) = 0;
    virtual HRESULT put_InterchangeCheck(bool value) = 0;
    virtual HRESULT get_QueryInstrumentStatus(bool &value) = 0;
    virtual HRESULT put_QueryInstrumentStatus(bool value) = 0;
    virtual HRESULT get_RangeCheck(bool &value) = 0;
    virtual HRESULT put_RangeCheck(bool value) = 0;
    virtual HRESULT get_RecordCoercions(bool &value) = 0;
    virtual HRESULT put_RecordCoercions(bool value) = 0;
    virtual HRESULT get_Simulate(bool &value) = 0;
    virtual HRESULT put_Simulate(bool value) = 0;
    virtual HRESULT InvalidateAllAttributes() = 0;
    virtual HRESULT ClearInterchangeWarnings() = 0;
    virtual HRESULT GetNextInterchangeWarning(QString &value) = 0;
    virtual HRESULT GetNextCoercionRecord(QString &value) = 0;
    virtual HRESULT ResetInterchangeCheck() = 0;
};

class IIviDriverIdentity {
public:
    virtual ~IIviDriverIdentity() = default;
    virtual HRESULT get_InstrumentManufacturer(QString &value) = 0;
    virtual HRESULT get_InstrumentModel(QString &value) = 0;
    virtual HRESULT get_InstrumentFirmwareRevision(QString &value) = 0;
    virtual HRESULT get_Identifier(QString &value) = 0;
    virtual HRESULT get_SupportedInstrumentModels(QString &value) = 0;
    virtual HRESULT get_GroupCapabilities(QString &value) = 0;
    virtual HRESULT get_SpecificationMajorVersion(int &value) = 0;
    virtual HRESULT get_SpecificationMinorVersion(int &value) = 0;
};

class IIviDriverUtility {
public:
    virtual ~IIviDriverUtility() = default;
    virtual HRESULT Reset() = 0;
    virtual HRESULT ResetWithDefaults() = 0;
    virtual HRESULT SelfTest(int &result, QString &message) = 0;
    virtual HRESULT UnlockObject() = 0;
    virtual HRESULT Disable() = 0;
    virtual HRESULT ErrorQuery(int &code, QString &message) = 0;
    virtual HRESULT LockObject() = 0;
};

class IIviDriver {
public:
    virtual ~IIviDriver() = default;
    virtual HRESULT get_DriverOperation(std::shared_ptr<IIviDriverOperation> &part) = 0;
    virtual HRESULT get_Identity(std::shared_ptr<IIviDriverIdentity> &part) = 0;
    virtual HRESULT get_Utility(std::shared_ptr<IIviDriverUtility> &part) = 0;
    virtual HRESULT Initialize(const QString &resourceName, bool idQuery, bool reset, const QString &options) = 0;
    virtual HRESULT get_Initialized(bool &value) = 0;
    virtual HRESULT Close() = 0;
};

// The driver behind an IIviDriver as the class interface I (IviDmm,
// IviPwrMeter, ...), or nullptr when it offers none: COM's interface query.
template <class I> std::shared_ptr<I> IviQuery(const std::shared_ptr<IIviDriver> &driver)
{
    return std::dynamic_pointer_cast<I>(driver);
}

class IIviSessionFactory {
public:
    virtual ~IIviSessionFactory() = default;
    virtual HRESULT CreateDriver(const QString &logicalName, std::shared_ptr<IIviDriver> &driver) = 0;
};

// The text of a failing result: the IVI table's text, else the system's
// message for it (none here), else "OLE error " and eight hexadecimal digits.
QString IviErrorText(HRESULT hr);

// One row of an error table: the general IVI codes, or a class driver's own.
struct TIVIdrvError {
    std::uint32_t code;
    const char *FText;
};

// The class drivers' own check: a failing code that the table names with a
// text raises head + " error in " + name + "." + operation, a line feed,
// "Reported error = " and the text; anything else returns (for the general
// check to take).
template <std::size_t N>
void RaiseClassError(const TIVIdrvError (&table)[N], HRESULT hr, const char *head, const QString &name,
                     const QString &operation);

// The driver behind a class interface as its IIviDriver; raises when it has none.
std::shared_ptr<IIviDriver> RequireIviDriver(std::shared_ptr<IIviDriver> driver);

class TIviDriver;

// One inherent part: every call is checked through the parent's CheckError.
class TIviDriverOperation {
public:
    TIviDriverOperation(TIviDriver &parent, std::shared_ptr<IIviDriverOperation> part)
        : Fparent(parent), Fdo(std::move(part)) {}
    QString Get_LogicalName();
    QString Get_IoResourceDescriptor();
    QString Get_DriverSetup();
    bool Get_Cache();
    void Set_Cache(bool v);
    bool Get_InterchangeCheck();
    void Set_InterchangeCheck(bool v);
    bool Get_QueryInstrumentStatus();
    void Set_QueryInstrumentStatus(bool v);
    bool Get_RangeCheck();
    void Set_RangeCheck(bool v);
    bool Get_RecordCoercions();
    void Set_RecordCoercions(bool v);
    bool Get_Simulate();
    void Set_Simulate(bool v);
    void InvalidateAllAttributes();
    void ClearInterchangeWarnings();
    QString GetNextInterchangeWarning();
    QString GetNextCoercionRecord();
    void ResetInterchangeCheck();
    HRESULT HR = 0;

private:
    void Check(HRESULT hr, const char *label);
    TIviDriver &Fparent;
    std::shared_ptr<IIviDriverOperation> Fdo;
};

class TIviDriverIdentity {
public:
    TIviDriverIdentity(TIviDriver &parent, std::shared_ptr<IIviDriverIdentity> part)
        : Fparent(parent), Fdi(std::move(part)) {}
    QString InstrumentManufacturer();
    QString InstrumentModel();
    QString InstrumentFirmwareRevision();
    QString Identifier();
    QString SupportedInstrumentModels();
    QString GroupCapabilities();
    int SpecificationMajorVersion();
    int SpecificationMinorVersion();
    // Manufacturer, model and firmware revision joined by commas, as an
    // identity query answers.
    QString Summary();
    HRESULT HR = 0;

private:
    void Check(HRESULT hr, const char *label);
    TIviDriver &Fparent;
    std::shared_ptr<IIviDriverIdentity> Fdi;
};

class TIviDriverUtility {
public:
    TIviDriverUtility(TIviDriver &parent, std::shared_ptr<IIviDriverUtility> part)
        : Fparent(parent), Fdu(std::move(part)) {}
    void Reset();
    void ResetWithDefaults();
    void SelfTest(int &testResult, QString &testMessage);
    void UnlockObject();
    void Disable();
    void ErrorQuery(int &errorCode, QString &errorMessage);
    void LockObject();
    HRESULT HR = 0;

private:
    void Check(HRESULT hr, const char *label);
    TIviDriver &Fparent;
    std::shared_ptr<IIviDriverUtility> Fdu;
};

// The base of the class-driver wrappers.
class TIviDriver {
public:
    TIviDriver(const QString &name, std::shared_ptr<IIviDriver> driver);
    virtual ~TIviDriver();
    TIviDriver(const TIviDriver &) = delete;
    TIviDriver &operator=(const TIviDriver &) = delete;

    // Nothing for a result that is not negative; otherwise raises "IVI driver
    // error in " + Name + "." + operation, a line feed, "Reported error = "
    // and the error text.
    virtual void CheckError(HRESULT hr, const QString &operation);

    // The driver's own Initialize; its result is returned, not raised.
    HRESULT Initialize(const QString &resourceName, bool idQuery, bool reset, const QString &options);
    bool Get_Initialized();
    // The driver's Close; its result is not looked at.
    void Close();

    TIviDriverOperation &DriverOperation() { return *FIviDriverOperation; }
    TIviDriverIdentity &Identity() { return *FIviDriverIdentity; }
    TIviDriverUtility &Utility() { return *FIviDriverUtility; }
    const QString &Name() const { return FName; }
    IIviDriver &Driver() { return *Fdriver; }

    HRESULT Hr = 0;

private:
    QString FName;
    std::shared_ptr<IIviDriver> Fdriver;
    std::unique_ptr<TIviDriverOperation> FIviDriverOperation;
    std::unique_ptr<TIviDriverIdentity> FIviDriverIdentity;
    std::unique_ptr<TIviDriverUtility> FIviDriverUtility;
};

// A part of a class driver (IviPwrMeter, IviSpecAn, IviScope ...): its
// interface, the root it reports through (so every message names the
// instrument), the result of its last call. Call forwards one call: a part
// the driver did not deliver answers E_POINTER_HR, and every result goes
// through the root's CheckError with the operation's text.
template <class I> class TIviPart {
public:
    TIviPart(TIviDriver &parent, std::shared_ptr<I> iface) : Fparent(parent), Fi(std::move(iface)) {}
    HRESULT Hr = 0;
    TIviDriver &Fparent;
    std::shared_ptr<I> Fi;

protected:
    // A collection's number of items as the driver gives it. No instrument has
    // more than a few; a count beyond MaxItems or below 0 is a driver's garbage
    // and leaves the collection empty rather than building millions of parts.
    static constexpr int MaxItems = 1024;
    int ItemCount()
    {
        int count = 0;
        Hr = Fi->get_Count(count);
        return count >= 0 && count <= MaxItems ? count : 0;
    }

    template <class F> void Call(const char *text, F &&call)
    {
        Hr = Fi ? call(*Fi) : E_POINTER_HR;
        Fparent.CheckError(Hr, QString::fromLatin1(text));
    }
};

// A property's read and write on a TIviPart, each checked under its text.
#define IVI_PART_PROPERTY(Class, T, Name, GetText, SetText)                                                       \
    T Class::Get_##Name()                                                                                          \
    {                                                                                                              \
        T v{};                                                                                                     \
        Call(GetText, [&](auto &i) { return i.get_##Name(v); });                                                   \
        return v;                                                                                                  \
    }                                                                                                              \
    void Class::Set_##Name(T v) { Call(SetText, [&](auto &i) { return i.put_##Name(v); }); }

// A read-only value on a TIviPart, checked under its text.
#define IVI_PART_READ(Class, T, Method, Getter, Text)                                                             \
    T Class::Method()                                                                                              \
    {                                                                                                              \
        T v{};                                                                                                     \
        Call(Text, [&](auto &i) { return i.Getter(v); });                                                          \
        return v;                                                                                                  \
    }

void RaiseIviError(const char *head, const QString &name, const QString &operation, const char *text);

template <std::size_t N>
void RaiseClassError(const TIVIdrvError (&table)[N], HRESULT hr, const char *head, const QString &name,
                     const QString &operation)
{
    for (const TIVIdrvError &e : table)
        if (std::uint32_t(hr) == e.code) {
            if (hr < 0 && *e.FText)
                RaiseIviError(head, name, operation, e.FText);
            return;
        }
}

// Asks the session factory for the driver of a logical name; a failure
// raises "IVI create driver error in " + name, a line feed,
// "Reported error = " and the error text.
std::shared_ptr<IIviDriver> CreateIviDriver(IIviSessionFactory &factory, const QString &logicalName);
