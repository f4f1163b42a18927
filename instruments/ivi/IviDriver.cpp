/*
 * Carries the work common to the instrument classes: turning result codes into text, creating a
 * driver, and wrapping its operation, identity and utility parts. TIviDriver holds the driver and
 * builds the three parts with a reference to itself. Part calls send their results back to its
 * CheckError, which adds the driver's name and throws ETrellinError for a negative code.
 * Initialize and Close only store their result, so their callers have to look at it. The
 * constructor dereferences the driver at once, so it must be non-null, which CreateIviDriver and
 * RequireIviDriver both ensure for what they return.
 */
#include "instruments/ivi/IviDriver.h"

#include "numeric/Errors.h"

namespace {

// The codes have gaps, for example from 0x80047004 to 0x8004700B, so the table is searched by
// value and not indexed. Order does not matter as long as each code appears once.
const TIVIdrvError IviErrors[] = {
    {0x80047000, "CANNOT RECOVER"},
    {0x80047001, "INSTRUMENT STATUS"},
    {0x80047002, "CANNOT OPEN FILE"},
    {0x80047003, "READING FILE"},
    {0x80047004, "WRITING FILE"},
    {0x8004700B, "INVALID PATHNAME"},
    {0x80047010, "INVALID VALUE"},
    {0x80047011, "METHOD NOT SUPPORTED"},
    {0x80047012, "PROPERTY NOT SUPPORTED"},
    {0x80047013, "VALUE NOT SUPPORTED"},
    {0x8004701D, "NOT INITIALIZED"},
    {0x80047020, "UNKNOWN CHANNEL NAME"},
    {0x80047023, "TOO MANY OPEN FILES"},
    {0x80047044, "CHANNEL NAME REQUIRED"},
    {0x80047049, "MISSING OPTION NAME"},
    {0x8004704A, "MISSING OPTION VALUE"},
    {0x8004704B, "BAD OPTION NAME"},
    {0x8004704C, "BAD OPTION VALUE"},
    {0x80047056, "OUT OF MEMORY"},
    {0x80047057, "OPERATION PENDING"},
    {0x80047058, "NULL POINTER"},
    {0x80047059, "UNEXPECTED RESPONSE"},
    {0x8004705B, "FILE NOT FOUND"},
    {0x8004705C, "INVALID FILE FORMAT"},
    {0x8004705D, "STATUS NOT AVAILABLE"},
    {0x8004705E, "ID QUERY FAILED"},
    {0x8004705F, "RESET FAILED"},
    {0x80047060, "RESOURCE UNKNOWN"},
    {0x80047061, "ALREADY INITIALIZED"},
    {0x80047062, "CANNOT CHANGE SIMULATION STATE"},
    {0x80047063, "INVALID NUMBER OF LEVELS IN SELECTOR"},
    {0x80047064, "INVALID RANGE IN SELECTOR"},
    {0x80047065, "UNKNOWN NAME IN SELECTOR"},
    {0x80047066, "BADLY FORMED SELECTOR"},
    {0x80047067, "UNKNOWN PHYSICAL IDENTIFIER"},
};

} // namespace

// Returns the table's text, or the code as eight upper-case hex digits when it is not listed:
// 0x80047001 gives "INSTRUMENT STATUS", 0x8004abcd gives "OLE error 8004ABCD". The upper-casing
// applies to the digits only.
QString IviErrorText(HRESULT hr)
{
    // The code arrives signed and the table is unsigned, so it is converted before comparing:
    // -2147192831 becomes 0x80047001 and matches.
    for (const TIVIdrvError &e : IviErrors)
        if (std::uint32_t(hr) == e.code)
            return QString::fromLatin1(e.FText);
    // There is no system message table for these results here.
    return "OLE error " + QStringLiteral("%1").arg(std::uint32_t(hr), 8, 16, QLatin1Char('0')).toUpper();
}

// Always throws. It takes a finished text instead of a result code; head "IVI driver", name "A"
// and operation "Reset" give "IVI driver error in A.Reset", followed by the reported text on the
// next line.
void RaiseIviError(const char *head, const QString &name, const QString &operation, const char *text)
{
    throw ETrellinError((QString::fromLatin1(head) + " error in " + name + "." + operation + "\nReported error = " +
                         QString::fromLatin1(text))
                            .toStdString());
}

// Returns its argument so that it can stand inside a constructor's initialiser list. TIviDmm uses
// it there to stop a failed interface cast before the base constructor dereferences the pointer.
std::shared_ptr<IIviDriver> RequireIviDriver(std::shared_ptr<IIviDriver> driver)
{
    if (!driver)
        throw ETrellinError("The IVI class driver offers no IviDriver interface");
    return driver;
}

// ---- TIviDriver

TIviDriver::TIviDriver(const QString &name, std::shared_ptr<IIviDriver> driver)
    : FName(name), Fdriver(std::move(driver))
{
    // The lookup results are stored but not raised. A pointer left null is passed on, and the part
    // built around it reports the absence when it is first used.
    std::shared_ptr<IIviDriverOperation> op;
    std::shared_ptr<IIviDriverIdentity> id;
    std::shared_ptr<IIviDriverUtility> ut;
    Hr = Fdriver->get_DriverOperation(op);
    Hr = Fdriver->get_Identity(id);
    Hr = Fdriver->get_Utility(ut);
    // Each part receives this object as its parent for error reports, so a part must not be used
    // after its driver is gone.
    FIviDriverOperation = std::make_unique<TIviDriverOperation>(*this, op);
    FIviDriverIdentity = std::make_unique<TIviDriverIdentity>(*this, id);
    FIviDriverUtility = std::make_unique<TIviDriverUtility>(*this, ut);
}

TIviDriver::~TIviDriver() = default;

// Zero and positive codes pass. The driver's name is added here, so the parts need to supply only
// the operation.
void TIviDriver::CheckError(HRESULT hr, const QString &operation)
{
    if (hr >= 0)
        return;
    throw ETrellinError(
        ("IVI driver error in " + FName + "." + operation + "\nReported error = " + IviErrorText(hr)).toStdString());
}

// Returns the code instead of throwing; the TIviDmm constructor relies on this to finish even when
// the driver cannot be initialised.
HRESULT TIviDriver::Initialize(const QString &resourceName, bool idQuery, bool reset, const QString &options)
{
    Hr = Fdriver->Initialize(resourceName, idQuery, reset, options);
    return Hr;
}

// Asks the driver itself and keeps no flag, so the answer does not depend on what Initialize
// returned earlier. A failed query throws and does not read as false.
bool TIviDriver::Get_Initialized()
{
    bool v = false;
    Hr = Fdriver->get_Initialized(v);
    CheckError(Hr, QStringLiteral("Get_Initialized"));
    return v;
}

// Stores the result without raising it, so a failing close does not interrupt a caller's clean-up.
void TIviDriver::Close() { Hr = Fdriver->Close(); }

// ---- Parts. A missing part interface is reported like a failing call.

#define IVI_CALL(iface, expr, label)                                                                               \
    do {                                                                                                           \
        HR = iface ? (expr) : E_POINTER_HR;                                                                        \
        Check(HR, label);                                                                                          \
    } while (0)

void TIviDriverOperation::Check(HRESULT hr, const char *label) { Fparent.CheckError(hr, QString::fromLatin1(label)); }

// IVI_CALL places the driver call in the non-null arm of a conditional, so Fdo is not dereferenced
// when absent. A failure throws before the return, so an empty string from here means that the
// driver answered with one.
QString TIviDriverOperation::Get_LogicalName()
{
    QString v;
    IVI_CALL(Fdo, Fdo->get_LogicalName(v), "Get_LogicalName");
    return v;
}

QString TIviDriverOperation::Get_IoResourceDescriptor()
{
    QString v;
    IVI_CALL(Fdo, Fdo->get_IoResourceDescriptor(v), "Get_IoResourceDescriptor");
    return v;
}

QString TIviDriverOperation::Get_DriverSetup()
{
    QString v;
    IVI_CALL(Fdo, Fdo->get_DriverSetup(v), "Get_DriverSetup");
    return v;
}

bool TIviDriverOperation::Get_Cache()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_Cache(v), "Get_Cache");
    return v;
}

// The setting goes straight to the driver and no copy is kept, so a later Get_Cache shows what the
// driver holds.
void TIviDriverOperation::Set_Cache(bool v) { IVI_CALL(Fdo, Fdo->put_Cache(v), "Get_Cache"); }

bool TIviDriverOperation::Get_InterchangeCheck()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_InterchangeCheck(v), "Get_InterchangeCheck");
    return v;
}

void TIviDriverOperation::Set_InterchangeCheck(bool v)
{
    IVI_CALL(Fdo, Fdo->put_InterchangeCheck(v), "Get_InterchangeCheck");
}

bool TIviDriverOperation::Get_QueryInstrumentStatus()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_QueryInstrumentStatus(v), "Get_QueryInstrumentStatus");
    return v;
}

void TIviDriverOperation::Set_QueryInstrumentStatus(bool v)
{
    IVI_CALL(Fdo, Fdo->put_QueryInstrumentStatus(v), "Get_QueryInstrumentStatus");
}

bool TIviDriverOperation::Get_RangeCheck()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_RangeCheck(v), "Get_RangeCheck");
    return v;
}

void TIviDriverOperation::Set_RangeCheck(bool v) { IVI_CALL(Fdo, Fdo->put_RangeCheck(v), "Get_RangeCheck"); }

bool TIviDriverOperation::Get_RecordCoercions()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_RecordCoercions(v), "Get_RecordCoercions");
    return v;
}

void TIviDriverOperation::Set_RecordCoercions(bool v)
{
    IVI_CALL(Fdo, Fdo->put_RecordCoercions(v), "Get_RecordCoercions");
}

bool TIviDriverOperation::Get_Simulate()
{
    bool v = false;
    IVI_CALL(Fdo, Fdo->get_Simulate(v), "Get_Simulate");
    return v;
}

void TIviDriverOperation::Set_Simulate(bool v) { IVI_CALL(Fdo, Fdo->put_Simulate(v), "Get_Set_Simulate"); }

void TIviDriverOperation::InvalidateAllAttributes()
{
    IVI_CALL(Fdo, Fdo->InvalidateAllAttributes(), "InvalidateAllAttributes");
}

void TIviDriverOperation::ClearInterchangeWarnings()
{
    IVI_CALL(Fdo, Fdo->ClearInterchangeWarnings(), "ClearInterchangeWarnings");
}

// Fetches one warning per call; a caller who wants them all has to repeat it.
QString TIviDriverOperation::GetNextInterchangeWarning()
{
    QString v;
    IVI_CALL(Fdo, Fdo->GetNextInterchangeWarning(v), "GetNextInterchangeWarning");
    return v;
}

QString TIviDriverOperation::GetNextCoercionRecord()
{
    QString v;
    IVI_CALL(Fdo, Fdo->GetNextCoercionRecord(v), "GetNextCoercionRecord");
    return v;
}

void TIviDriverOperation::ResetInterchangeCheck()
{
    IVI_CALL(Fdo, Fdo->ResetInterchangeCheck(), "ResetInterchangeCheck");
}

// Adds the "Identity.Get_" prefix, so the labels in this part are bare names: "InstrumentModel" is
// reported as "Identity.Get_InstrumentModel".
void TIviDriverIdentity::Check(HRESULT hr, const char *label)
{
    Fparent.CheckError(hr, "Identity.Get_" + QString::fromLatin1(label));
}

// One name yields the method, the get_ call and, through #name, the error label, so the three
// cannot drift apart.
#define IDENTITY_STRING(name)                                                                                     \
    QString TIviDriverIdentity::name()                                                                             \
    {                                                                                                              \
        QString v;                                                                                                 \
        IVI_CALL(Fdi, Fdi->get_##name(v), #name);                                                                  \
        return v;                                                                                                  \
    }

IDENTITY_STRING(InstrumentManufacturer)
IDENTITY_STRING(InstrumentModel)
IDENTITY_STRING(InstrumentFirmwareRevision)
IDENTITY_STRING(Identifier)
IDENTITY_STRING(SupportedInstrumentModels)
IDENTITY_STRING(GroupCapabilities)

int TIviDriverIdentity::SpecificationMajorVersion()
{
    // Written out because IDENTITY_STRING produces only QString results.
    int v = 0;
    IVI_CALL(Fdi, Fdi->get_SpecificationMajorVersion(v), "SpecificationMajorVersion");
    return v;
}

int TIviDriverIdentity::SpecificationMinorVersion()
{
    int v = 0;
    IVI_CALL(Fdi, Fdi->get_SpecificationMinorVersion(v), "SpecificationMinorVersion");
    return v;
}

QString TIviDriverIdentity::Summary()
{
    // The first two values are read into locals to fix the order of the driver calls, which
    // operands of a single + expression would not guarantee. If one read fails the exception
    // leaves, so no partial summary is returned. "Maker", "M1" and "1.2" give "Maker,M1,1.2";
    // commas inside a value are not escaped.
    const QString manufacturer = InstrumentManufacturer();
    const QString model = InstrumentModel();
    return manufacturer + "," + model + "," + InstrumentFirmwareRevision();
}

// Passes the label on unchanged, unlike the identity part, so a prefix appears only where the
// label itself contains it.
void TIviDriverUtility::Check(HRESULT hr, const char *label) { Fparent.CheckError(hr, QString::fromLatin1(label)); }

void TIviDriverUtility::Reset() { IVI_CALL(Fdu, Fdu->Reset(), "Reset"); }
void TIviDriverUtility::ResetWithDefaults() { IVI_CALL(Fdu, Fdu->ResetWithDefaults(), "ResetWithDefaults"); }
// Only the call's own result is checked. A self-test that ran and found a fault is reported in
// testResult and testMessage without an exception, so the caller must examine them.
void TIviDriverUtility::SelfTest(int &testResult, QString &testMessage)
{
    IVI_CALL(Fdu, Fdu->SelfTest(testResult, testMessage), "SelfTest");
}
void TIviDriverUtility::UnlockObject() { IVI_CALL(Fdu, Fdu->UnlockObject(), "UnlockObject"); }
void TIviDriverUtility::Disable() { IVI_CALL(Fdu, Fdu->Disable(), "Utility.Get_Disable"); }
// The instrument's error comes back in the two references; an exception means that the query
// itself failed.
void TIviDriverUtility::ErrorQuery(int &errorCode, QString &errorMessage)
{
    IVI_CALL(Fdu, Fdu->ErrorQuery(errorCode, errorMessage), "Utility.Get_ErrorQuery");
}
// Nothing here unlocks by itself, so the caller must reach UnlockObject on every path, including
// after an exception.
void TIviDriverUtility::LockObject() { IVI_CALL(Fdu, Fdu->LockObject(), "Utility.Get_LockObject"); }

// Creates the driver but does not initialise it; that is left to the object that wraps it.
std::shared_ptr<IIviDriver> CreateIviDriver(IIviSessionFactory &factory, const QString &logicalName)
{
    std::shared_ptr<IIviDriver> driver;
    const HRESULT hr = factory.CreateDriver(logicalName, driver);
    // A success code without a driver is also refused, reported as E_POINTER_HR because the code
    // itself would describe no error. Callers therefore receive a non-null pointer or an
    // exception.
    if (hr < 0 || !driver)
        throw ETrellinError(("IVI create driver error in " + logicalName + "\nReported error = " +
                             IviErrorText(hr < 0 ? hr : E_POINTER_HR))
                                .toStdString());
    return driver;
}
