// The FS300 family through the USB analyser library, against a stand-in
// library: the session, the settings as library calls, the sweep's count
// bounded by the room given, and a missing library or entry point as clear
// errors.
#include "InstrumentTestSupport.h"
#include "instruments/drivers/RssiFs.h"
#include "instruments/drivers/SpecAna.h"

#include <gtest/gtest.h>

namespace {

// Points the process-wide library object at another file for one test. Unloading comes before the
// new location, so that a library already loaded by an earlier test is not kept in use, and the
// destructor puts the usual name back for later tests. Declare it ahead of the analysers, so that
// they are destroyed before the library is unloaded.
struct TUsbLibrary {
    explicit TUsbLibrary(const QString &location)
    {
        TRssiFsLibrary::Instance().Unload();
        TRssiFsLibrary::Instance().SetLocation(location);
    }
    ~TUsbLibrary()
    {
        TRssiFsLibrary::Instance().Unload();
        TRssiFsLibrary::Instance().SetLocation(QStringLiteral("librssifs.so"));
    }
};

// F must be the exact pointer type of the exported function: a lookup by name carries no signature
// to check it against.
template <class F> F Control(const char *name) { return StubFunction<F>(STUB_RSSIFS, name); }

} // namespace

TEST(SpecAnaUsb, TheUsbAnalyserIsDrivenThroughItsLibrary)
{
    TLogScope log;
    TUsbLibrary lib(QStringLiteral(STUB_RSSIFS));
    const auto calls = Control<const char *(*)()>("StubRs_Calls");
    const auto clear = Control<void (*)()>("StubRs_ClearCalls");
    const auto setPoints = Control<void (*)(int, int)>("StubRs_SetPoints");
    // Stops the test here if a lookup failed, before a null pointer is called.
    ASSERT_TRUE(calls && clear && setPoints);
    clear();
    {
        TSpecAna sa;
        sa.Descriptor = "USB::0x0AAD::0x0001::100123";
        sa.SetModel(int(TSAtype::FS300));
        sa.Init();
        EXPECT_TRUE(log.Lines().contains("USB analyser library loaded from " + QString(STUB_RSSIFS)));
        sa.SetStart(1.1e9);
        sa.SetStop(1.2e9);
        EXPECT_EQ(sa.GetStart(), 1.1e9);
        // Invalidating first makes the read-back come from the library and not from a value the
        // driver kept.
        sa.Invalidate();
        EXPECT_EQ(sa.GetStop(), 1.2e9);
        sa.SetRbw(3e4);
        sa.Invalidate();
        EXPECT_EQ(sa.GetRbw(), 3e4);
        sa.SingleSweep();
        sa.SetAverage(4);
        EXPECT_EQ(sa.ReadInfo(), "RS-FS300");

        setPoints(11, -1);
        sa.Invalidate();
        sa.Getscreen(1);
        ASSERT_EQ(sa.Screen->count(), 11);
        EXPECT_EQ(sa.Screen->Value(1.1e9), -50);
        EXPECT_EQ(sa.Screen->Value(1.2e9), -40);
        // A count beyond the room the library was given is held at the room.
        setPoints(11, 100000);
        sa.Getscreen(1);
        // With 11 points set, the room given is 12 values, one more than the points, and that is
        // where the count of 100000 is cut.
        EXPECT_EQ(sa.Screen->count(), 12);
        // Changing the model and leaving the scope both happen before the record is read, which
        // must end with the session's close.
        sa.SetModel(int(TSAtype::HPESA));
    }
    // SingleSweep and SetAverage(4) leave the two confSweep lines. Start, stop and bandwidth leave
    // none, which is why they are checked by reading them back above.
    EXPECT_EQ(QString(calls()), "init USB::0x0AAD::0x0001::100123 0 1\nconfSweep 1 0\nconfSweep 2 4\nclose 7\n");

    TSpecAna failing;
    failing.Descriptor = "USB::fail";
    failing.SetModel(int(TSAtype::FS300));
    EXPECT_EQ(ErrorOf([&] { failing.Init(); }), "Unable to open USB session to USB::fail");
}

TEST(SpecAnaUsb, AMissingLibraryOrEntryPointIsAClearError)
{
    {
        TUsbLibrary lib(QStringLiteral("/nonexistent/librssifs.so"));
        TSpecAna sa;
        sa.SetModel(int(TSAtype::FS300));
        const QString e = ErrorOf([&] { sa.Init(); });
        // Compares just the start, since what follows the colon can differ between systems.
        EXPECT_TRUE(e.startsWith("USB analyser library not available: ")) << e.toStdString();
        // A setter after the failed Init must report the same error, not call through an entry
        // point that was never found.
        EXPECT_TRUE(ErrorOf([&] { sa.SetStart(1e9); }).startsWith("USB analyser library not available"));
    }
    {
        TUsbLibrary lib(QStringLiteral(STUB_RSSIFS_NOENTRY));
        TSpecAna sa;
        sa.SetModel(int(TSAtype::FS300));
        EXPECT_EQ(ErrorOf([&] { sa.Init(); }),
                  "Failed to load function \"rssifs_readTimeDomainPower\" from rssism library");
        // One absent function rejects the whole library: it must not stay loaded with part of its
        // entry points.
        EXPECT_FALSE(TRssiFsLibrary::Instance().Loaded());
    }
}
