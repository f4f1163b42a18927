// The program as an automation server on a private session bus (the test
// runs under dbus-run-session): clients in this process start it offscreen,
// drive it through the bus and leave.
#include <gtest/gtest.h>

#include "automation/BusArguments.h"
#include "automation/DBusBridge.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// One client of the bus: its own connection, so its own unique name.
class TClient {
public:
    // A connection made by name is separate from the shared sessionBus(), so two clients in this
    // one process look like two programs to the server.
    explicit TClient(const QString &name)
        : FName(name), FBus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
    }
    ~TClient() { Leave(); }
    // Takes the name out of Qt's list of connections. FBus still holds a reference, so the
    // connection itself closes when the client object is destroyed; the second call from the
    // destructor then finds nothing to do.
    void Leave() { QDBusConnection::disconnectFromBus(FName); }
    QDBusConnection &Bus() { return FBus; }

    // The reply's first argument, unwrapped from its variant; a failure
    // leaves the error's name and text in Error.
    QVariant Send(const QString &path, const QString &interface, const QString &member, const QVariantList &args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(TDBusBridge::ServiceName), path, interface, member);
        m.setArguments(args);
        const QDBusMessage reply = FBus.call(m, QDBus::Block, 30000);
        Error = reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + QStringLiteral(": ") + reply.errorMessage()
                                                           : QString();
        if (reply.arguments().isEmpty())
            return {};
        QVariant v = reply.arguments().first();
        // Results travel in a D-Bus variant. Taking off this one layer lets callers use toInt or
        // toString directly.
        if (v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        return v;
    }
    QString Create(const QString &progId)
    {
        return Send(QLatin1String(TDBusBridge::RootPath), QLatin1String(TDBusBridge::ServerInterface),
                    QStringLiteral("CreateObject"), {progId})
            .value<QDBusObjectPath>()
            .path();
    }
    // Counts the objects of all clients together, not just the caller's, so one client can watch
    // another's being made and released.
    int ObjectCount()
    {
        return Send(QLatin1String(TDBusBridge::RootPath), QLatin1String(TDBusBridge::ServerInterface),
                    QStringLiteral("ObjectCount"), {})
            .toInt();
    }
    // Indexed properties go the same way, with the index in the arguments, as in Items with {0}.
    QVariant Get(const QString &o, const QString &member, const QVariantList &args = {})
    {
        return Send(o, QLatin1String(TDBusBridge::DispatchInterface), QStringLiteral("Get"), {member, Wrap(args)});
    }
    QVariant Call(const QString &o, const QString &member, const QVariantList &args = {})
    {
        return Send(o, QLatin1String(TDBusBridge::DispatchInterface), QStringLiteral("Call"), {member, Wrap(args)});
    }
    void Put(const QString &o, const QString &member, const QVariantList &args, const QVariant &value)
    {
        Send(o, QLatin1String(TDBusBridge::DispatchInterface), QStringLiteral("Put"),
             {member, Wrap(args), QVariant::fromValue(QDBusVariant(value))});
    }
    void Plain(const QString &o, const char *request)
    {
        Send(o, QLatin1String(TDBusBridge::DispatchInterface), QLatin1String(request), {});
    }
    QString Path(const QVariant &v) { return v.value<QDBusObjectPath>().path(); }
    QString Error;

private:
    // Puts each argument into a variant of its own, so one array can mix types, as in {"Gain",
    // 255}. The result is a single QVariant holding the list, so it stays one argument of the
    // message.
    static QVariant Wrap(const QVariantList &args)
    {
        QVariantList wrapped;
        for (const QVariant &a : args)
            wrapped << QVariant::fromValue(QDBusVariant(a));
        return QVariant::fromValue(wrapped);
    }
    QString FName;
    QDBusConnection FBus;
};

// Events a client receives.
class TEvents : public QObject {
    Q_OBJECT
public slots:
    // The connection finds this slot at run time by the text of its signature, so a change here
    // must be made in the SLOT of the test as well; the compiler does not notice a mismatch.
    void Event(const QString &name, const QVariantList &) { Names << name; }

public:
    QStringList Names;
};

// Starts a new program for each test and ends it afterwards, so no charts or objects carry over.
// The program takes one fixed bus name, so two of these tests cannot share a bus at the same time.
class AutomationBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the variable the program would be started on the desktop's own session bus. A
        // skip here also skips the test's body, but TearDown still runs.
        if (!qEnvironmentVariableIsSet("TRELLIN_PRIVATE_BUS"))
            GTEST_SKIP() << "needs dbus-run-session (Debian package dbus-daemon) for a private session bus";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The data folder is a temporary one, so the user's own settings neither influence the
        // test nor are changed by it.
        env.insert("XDG_DATA_HOME", FXdg.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        FProgram.setProcessEnvironment(env);
        FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProgram.start(TRELLIN_EXECUTABLE, {});
        ASSERT_TRUE(FProgram.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        // A started process is not yet a server: calls can be answered only once the name is on
        // the bus. The loop also ends when the time is up or the program has died, and the failed
        // assertion then keeps the test's body from running.
        while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(TDBusBridge::ServiceName).value()) {
            ASSERT_LT(t.elapsed(), 60000) << "the program never took its bus name";
            ASSERT_EQ(FProgram.state(), QProcess::Running) << "the program ended";
            QTest::qWait(100);
        }
    }
    void TearDown() override
    {
        // Reached after a skip or a failed start, when there is no program to end.
        if (FProgram.state() == QProcess::NotRunning)
            return;
        // Asks first and kills only after 15 seconds. The last wait lets the process be gone, and
        // its bus name with it, before the next test starts a program.
        FProgram.terminate();
        if (!FProgram.waitForFinished(15000))
            FProgram.kill();
        FProgram.waitForFinished(5000);
    }
    // Declared before the process, so it is destroyed after it and the folder outlives the program
    // that uses it.
    QTemporaryDir FXdg;
    QProcess FProgram;
};

} // namespace

// One long session in which the steps build on each other: later counts, indexes and paths depend
// on the objects made earlier, so a step put in or moved may shift the numbers expected further
// down.
TEST_F(AutomationBus, ClientsDriveOneProjectAndLeave)
{
    TClient a(QStringLiteral("client-a"));
    const QString app = a.Create(QStringLiteral("Trellin3.COMTrellin"));
    ASSERT_TRUE(app.startsWith(QLatin1String(TDBusBridge::RootPath))) << a.Error.toStdString();
    EXPECT_EQ(a.Call(app, QStringLiteral("About")).toString(), QStringLiteral("Trellin,version.dll"));
    const QString charts = a.Path(a.Get(app, QStringLiteral("Charts")));
    // An object handed out twice to one client keeps its path, so comparing paths compares
    // objects.
    EXPECT_EQ(a.Path(a.Get(app, QStringLiteral("charts"))), charts) << "the same object twice";
    // The program may start with charts of its own, so later counts are taken relative to this
    // one.
    const int before = a.Get(charts, QStringLiteral("Count")).toInt();
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();

    // A chart with a curve and its points, read back.
    const QString chart = a.Path(a.Call(charts, QStringLiteral("Add"), {1}));
    EXPECT_EQ(a.Get(charts, QStringLiteral("Count")).toInt(), before + 1);
    a.Put(chart, QStringLiteral("Title"), {}, QStringLiteral("Bus chart"));
    const QString curves = a.Path(a.Get(chart, QStringLiteral("Curves")));
    a.Call(curves, QStringLiteral("Add"), {QStringLiteral("Gain"), 255});
    const QString curve = a.Path(a.Get(curves, QStringLiteral("Items"), {0}));
    // Gives points at 1, 2 and 3 GHz with real parts 10, 20 and 30; the point object below adds a
    // fourth, 4 GHz with 40. Indexes count from 0, so index 2 is the 3 GHz point.
    for (int i = 1; i <= 3; ++i)
        a.Call(curve, QStringLiteral("AddPointx"), {i * 1e9, 10.0 * i, 0.0});
    const QString point = a.Create(QStringLiteral("Trellin3.Point"));
    a.Put(point, QStringLiteral("Freq"), {}, 4e9);
    a.Put(point, QStringLiteral("re"), {}, 40);
    // An object is passed as its path, which the server turns back into the client's own object.
    a.Call(curve, QStringLiteral("AddPoint"), {QVariant::fromValue(QDBusObjectPath(point))});
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    EXPECT_EQ(a.Get(curve, QStringLiteral("PointCount")).toInt(), 4);
    const QString third = a.Path(a.Get(curve, QStringLiteral("Points"), {2}));
    EXPECT_EQ(a.Get(third, QStringLiteral("Freq")).toDouble(), 3e9);
    EXPECT_EQ(a.Get(third, QStringLiteral("re")).toDouble(), 30);
    EXPECT_EQ(a.Get(a.Path(a.Get(curve, QStringLiteral("Points"), {3})), QStringLiteral("re")).toDouble(), 40);

    // Errors come back with their result code and text; the server goes on.
    a.Get(charts, QStringLiteral("Item"), {99});
    EXPECT_EQ(a.Error, QStringLiteral("org.vorn.Trellin3.Error.x8000FFFF: List index out of bounds (99)"));
    a.Create(QStringLiteral("Trellin3.Markers"));
    // Send joins the error's name and text with ": ", and a D-Bus name contains no colon, so the
    // first section is the name alone. The code is that of a class not registered: this id cannot
    // be created by a client.
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80040154u) << a.Error.toStdString();
    a.Call(curve, QStringLiteral("AddPointx"), {QStringLiteral("soon"), 1.0, 0.0});
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80020005u) << a.Error.toStdString();
    // Sent without the array of arguments, so the signature is "s" where Get takes "sav"; the
    // answer is the code for a wrong count of parameters.
    a.Send(charts, QLatin1String(TDBusBridge::DispatchInterface), QStringLiteral("Get"), {QStringLiteral("Count")});
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x8002000Eu) << a.Error.toStdString();
    EXPECT_EQ(a.Get(charts, QStringLiteral("Count")).toInt(), before + 1);

    // Instruments: a client's own analyser, the project's list with its index
    // message, the GPIB object refusing a library path.
    const QString vna = a.Create(QStringLiteral("Trellin3.VNA"));
    EXPECT_EQ(a.Get(vna, QStringLiteral("Name")).toString(), QStringLiteral("VNA"));
    EXPECT_TRUE(a.Call(vna, QStringLiteral("IsVNA")).toBool());
    const QString instruments = a.Path(a.Get(app, QStringLiteral("Instruments")));
    // The count itself is the first index past the end, so the check holds however many
    // instruments the project lists.
    const int listed = a.Get(instruments, QStringLiteral("Count")).toInt();
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    a.Get(instruments, QStringLiteral("Items"), {listed});
    EXPECT_EQ(a.Error, QStringLiteral("org.vorn.Trellin3.Error.x8000FFFF: List index out of bounds (%1)").arg(listed));
    const QString gpib = a.Path(a.Get(app, QStringLiteral("GPIB")));
    a.Put(gpib, QStringLiteral("LibName"), {}, QStringLiteral("/tmp/libevil.so"));
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80070057u) << a.Error.toStdString();

    // Events: one sink on the application object, the chart's changes reach it.
    TEvents events;
    // Subscribed before Advise, so no event can slip by in between. It listens on the application
    // object's path only; a signal sent from the chart's own path would not land here.
    ASSERT_TRUE(a.Bus().connect(TDBusBridge::ServiceName, app, TDBusBridge::EventsInterface, QStringLiteral("Event"),
                                &events, SLOT(Event(QString, QVariantList))));
    a.Plain(app, "Advise");
    EXPECT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    a.Plain(app, "Advise");
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80040201u) << a.Error.toStdString();
    a.Plain(chart, "Advise");

    // A second client on the same project.
    const int held = a.ObjectCount();
    {
        TClient b(QStringLiteral("client-b"));
        const QString app2 = b.Create(QStringLiteral("Trellin3.COMTrellin"));
        EXPECT_NE(app2, app);
        const QString charts2 = b.Path(b.Get(app2, QStringLiteral("Charts")));
        EXPECT_EQ(b.Get(charts2, QStringLiteral("Count")).toInt(), before + 1);
        // The title was set as "Bus chart", so titles are matched without regard to case.
        const QString chart2 = b.Path(b.Call(charts2, QStringLiteral("FindChart"), {QStringLiteral("BUS CHART")}));
        ASSERT_FALSE(chart2.isEmpty()) << b.Error.toStdString();
        EXPECT_NE(chart2, chart) << "each client has its own objects";
        const QString curves2 = b.Path(b.Get(chart2, QStringLiteral("Curves")));
        b.Call(curves2, QStringLiteral("Add"), {QStringLiteral("Phase"), 0});
        // The two clients hold different objects for the same chart: the curve B added shows up
        // for A at index 1, and B's point below raises A's count from 4 to 5.
        EXPECT_EQ(a.Call(chart, QStringLiteral("FindCurve"), {QStringLiteral("Phase")}).toInt(), 1);
        const QString curve2 = b.Path(b.Get(curves2, QStringLiteral("Items"), {0}));
        b.Call(curve2, QStringLiteral("AddPointx"), {5e9, 50.0, 0.0});
        EXPECT_EQ(a.Get(curve, QStringLiteral("PointCount")).toInt(), 5);
        // A's objects are not B's.
        b.Get(curve, QStringLiteral("PointCount"));
        EXPECT_EQ(b.Error, QStringLiteral("org.vorn.Trellin3.Error.x8000FFFF: object no longer exists"));
        EXPECT_GT(a.ObjectCount(), held);
        b.Leave();
    }
    QElapsedTimer t;
    t.start();
    // The server learns of the departure from the bus some time after the fact, so the count is
    // polled rather than read once.
    while (a.ObjectCount() != held && t.elapsed() < 20000)
        QTest::qWait(50);
    EXPECT_EQ(a.ObjectCount(), held) << "the objects of the client that left are released";
    // B's point went into A's chart: A's sink heard of it.
    t.restart();
    // Signals reach the slot only while the event loop runs, which qWait does; a plain sleep would
    // leave the list empty.
    while (events.Names.isEmpty() && t.elapsed() < 10000)
        QTest::qWait(50);
    EXPECT_TRUE(events.Names.contains(QStringLiteral("OnChartChanged"))) << events.Names.join(',').toStdString();

    // A file opened as the File menu opens it, and a marker placed on its chart.
    a.Call(app, QStringLiteral("Open"), {QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")});
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    // The chart of a newly opened file becomes the active one, so it is found here without knowing
    // its index.
    const QString amp = a.Path(a.Get(charts, QStringLiteral("ActiveChart")));
    EXPECT_EQ(a.Get(amp, QStringLiteral("ChartType")).toInt(), 0);
    const QString markers = a.Path(a.Get(amp, QStringLiteral("Markers")));
    // Places the marker on curve 0 at 2.0 in the units of the page, as the two reads below
    // confirm.
    const QString marker = a.Path(a.Call(markers, QStringLiteral("AddX"), {0, 2.0}));
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    EXPECT_EQ(a.Get(marker, QStringLiteral("Freq")).toDouble(), 2.0) << "the page holds the file's GHz";
    EXPECT_EQ(a.Get(marker, QStringLiteral("CurveNo")).toInt(), 0);
    // Its value: the sample of its curve at its frequency, as the readout shows it.
    const QString ampCurves = a.Path(a.Get(amp, QStringLiteral("Curves")));
    const QString markedCurve = a.Path(a.Get(ampCurves, QStringLiteral("Items"), {a.Get(marker, QStringLiteral("CurveNo"))}));
    const int count = a.Get(markedCurve, QStringLiteral("PointCount")).toInt();
    QString sample;
    // Looks for the sample with exactly the marker's frequency and stops at the first. A marker
    // between two samples would find none, and the assertion after the loop would fail.
    for (int i = 0; i < count && sample.isEmpty(); ++i) {
        const QString p = a.Path(a.Get(markedCurve, QStringLiteral("Points"), {i}));
        if (a.Get(p, QStringLiteral("Freq")).toDouble() == a.Get(marker, QStringLiteral("Freq")).toDouble())
            sample = p;
    }
    ASSERT_FALSE(sample.isEmpty()) << a.Error.toStdString();
    // amp.s2p's S11 at 2 GHz: 0.986037 at -28.520 degrees.
    const double angle = -28.520 * M_PI / 180;
    EXPECT_NEAR(a.Get(sample, QStringLiteral("re")).toDouble(), 0.986037 * std::cos(angle), 1e-5);
    EXPECT_NEAR(a.Get(sample, QStringLiteral("im")).toDouble(), 0.986037 * std::sin(angle), 1e-5);

    // A client lists an object's members.
    const QDBusMessage members = a.Bus().call(QDBusMessage::createMethodCall(
        QLatin1String(TDBusBridge::ServiceName), charts, QLatin1String(TDBusBridge::DispatchInterface),
        QStringLiteral("Members")));
    ASSERT_EQ(members.arguments().size(), 2) << members.errorMessage().toStdString();
    EXPECT_EQ(members.arguments()[0].toString(), QStringLiteral("ICharts"));
    EXPECT_TRUE(members.arguments()[1].toStringList().contains(QStringLiteral("method FindChart(Title: text): IChart")))
        << members.arguments()[1].toStringList().join('\n').toStdString();

    a.Plain(point, "Release");
    // After its release the path is refused to its own client too, with the same error a stranger
    // gets.
    a.Get(point, QStringLiteral("Freq"));
    EXPECT_EQ(a.Error, QStringLiteral("org.vorn.Trellin3.Error.x8000FFFF: object no longer exists"));
}

// A call carrying more text than a call may (here 64 MiB) is refused with an
// error to its client; that client and every other are served after it.
TEST_F(AutomationBus, AnOversizedCallIsRefusedAndEveryClientIsServedAfterIt)
{
    TClient a(QStringLiteral("client-a"));
    TClient b(QStringLiteral("client-b"));
    const QString point = a.Create(QStringLiteral("Trellin3.Point"));
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    // The bound counts all text in the call, the member's name included: 64 << 20 is 67108864
    // characters, and the two of "re" make the 67108866 in the message. The limit, 16777216, is 16
    // << 20.
    a.Put(point, QStringLiteral("re"), {}, QString(64 << 20, u'7'));
    EXPECT_EQ(a.Error, QStringLiteral("org.vorn.Trellin3.Error.x80070057: The call carries 67108866 characters of "
                                      "text, more than the 16777216 a call may carry"));
    // Below the bound a text is a member's to judge.
    a.Put(point, QStringLiteral("re"), {}, QString(1 << 20, u'7'));
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80020005u) << a.Error.left(200).toStdString();
    // The same object must still take and return a value, which shows that neither refusal cost
    // the client its objects.
    a.Put(point, QStringLiteral("re"), {}, 40);
    EXPECT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    EXPECT_EQ(a.Get(point, QStringLiteral("re")).toDouble(), 40);
    const QString app = b.Create(QStringLiteral("Trellin3.COMTrellin"));
    ASSERT_TRUE(b.Error.isEmpty()) << b.Error.toStdString();
    EXPECT_EQ(b.Call(app, QStringLiteral("About")).toString(), QStringLiteral("Trellin,version.dll"));
}

TEST_F(AutomationBus, AClientStepsThroughTheChartsWithTheEnumerator)
{
    TClient a(QStringLiteral("client-enum"));
    const QString app = a.Create(QStringLiteral("Trellin3.COMTrellin"));
    const QString charts = a.Path(a.Get(app, QStringLiteral("Charts")));
    // Adds charts until there are three, since the program may start with some. The steps below
    // rely on exactly three.
    for (int i = a.Get(charts, QStringLiteral("Count")).toInt(); i < 3; ++i)
        a.Call(charts, QStringLiteral("Add"), {1});
    ASSERT_EQ(a.Get(charts, QStringLiteral("Count")).toInt(), 3) << a.Error.toStdString();
    const QString list = a.Path(a.Get(charts, QStringLiteral("_NewEnum")));
    const QString iface = QLatin1String(TDBusBridge::EnumeratorInterface);
    // Next answers (items, result): the result is S_FALSE when fewer came than were asked for.
    const auto next = [&](int count) {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(TDBusBridge::ServiceName), list, iface,
                                                        QStringLiteral("Next"));
        m << count;
        return a.Bus().call(m, QDBus::Block, 30000);
    };
    QDBusMessage r = next(2);
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    ASSERT_EQ(r.arguments().size(), 2);
    // The array arrives still packed as a QDBusArgument, so it needs qdbus_cast rather than a
    // plain value().
    EXPECT_EQ(qdbus_cast<QVariantList>(r.arguments()[0]).size(), 2);
    EXPECT_EQ(r.arguments()[1].toUInt(), 0u);
    // Two of the three charts are already taken, so this call finds one and answers 1; the first
    // call got both it asked for and answered 0.
    r = next(2);
    const QVariantList last = qdbus_cast<QVariantList>(r.arguments()[0]);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(r.arguments()[1].toUInt(), 1u);
    // Each item is a variant holding an object path. The titles are compared, not the paths, with
    // the chart at index 2.
    const QString third = last[0].value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    EXPECT_EQ(a.Get(third, QStringLiteral("Title")).toString(),
              a.Get(a.Path(a.Get(charts, QStringLiteral("Item"), {2})), QStringLiteral("Title")).toString());

    a.Send(list, iface, QStringLiteral("Reset"), {});
    EXPECT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    // From the start, skipping 5 over 3 charts stops at the last one and not behind it, so the
    // next call for 5 still gets one item.
    EXPECT_EQ(a.Send(list, iface, QStringLiteral("Skip"), {5}).toUInt(), 1u) << "past the end: S_FALSE";
    r = next(5);
    EXPECT_EQ(qdbus_cast<QVariantList>(r.arguments()[0]).size(), 1) << "the position stayed on the last chart";
    a.Send(list, iface, QStringLiteral("Reset"), {});
    // One step from the start stays within the three charts, so the answer is 0.
    EXPECT_EQ(a.Send(list, iface, QStringLiteral("Skip"), {1}).toUInt(), 0u);

    // Wrong counts and objects that are no enumerators are refused; the server goes on.
    a.Send(list, iface, QStringLiteral("Next"), {-1});
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80070057u) << a.Error.toStdString();
    // The application object exists but has no such interface, so the code is "not implemented"
    // rather than "object no longer exists".
    a.Send(app, iface, QStringLiteral("Next"), {1});
    EXPECT_EQ(BusErrorCode(a.Error.section(u':', 0, 0)), 0x80004001u) << a.Error.toStdString();
    EXPECT_EQ(a.Get(charts, QStringLiteral("Count")).toInt(), 3);
}

// The example Python client (examples/marker_client.py) run as its users
// run it, against this program: it prints S21 at its marker, at 2 GHz the
// row of amp.s2p (4.806296 at 160.182 degrees); at 2.5 GHz, between two
// rows, the value the marker shows, which is scikit-rf's with the magnitude
// and the angle interpolated; beyond the data it says so.
TEST_F(AutomationBus, TheExamplePythonClientPrintsTheMarkersValue)
{
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbus, skrf")});
    // One check covers both cases: waiting fails when python3 cannot be started, and the exit code
    // is not 0 when either module is missing.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "needs Python's D-Bus bindings and scikit-rf (Debian packages python3-dbus, python3-scikit-rf)";
    // Computes the expected value from the same file without the program. In s[0, 1, 0] the
    // indexes are the only frequency, output port 2 and input port 1, that is S21; polar
    // coordinates interpolate magnitude and angle instead of the two parts.
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import sys, numpy, skrf; n = skrf.Network(sys.argv[1]); "
                               "s = n.interpolate(skrf.Frequency.from_f([2.5e9], unit='hz'), coords='polar').s[0, 1, 0]; "
                               "print('S21 at 2.5 GHz: %.3f dB, %.2f degrees' % (20 * numpy.log10(abs(s)), "
                               "numpy.angle(s, deg=True)))"),
                QStringLiteral(TRELLIN_EXAMPLES "/amp.s2p")});
    ASSERT_TRUE(peer.waitForFinished(60000));
    // Takes only the last line, so anything printed earlier on standard output does not disturb
    // the comparison.
    const QString between = QString::fromUtf8(peer.readAllStandardOutput()).trimmed().split(u'\n').last();
    // Pins the peer's own answer first, so a change in scikit-rf's interpolation shows up here and
    // is not mistaken for a change in the client.
    EXPECT_EQ(between, QStringLiteral("S21 at 2.5 GHz: 13.441 dB, 155.59 degrees"));
    // Without an argument the client uses 2 GHz, where 20 * log10(4.806296) = 13.636 dB. A
    // frequency outside the data is a normal answer and must also end with exit code 0.
    const struct {
        QStringList args;
        QString printed;
    } runs[] = {{{}, QStringLiteral("S21 at 2 GHz: 13.636 dB, 160.18 degrees")},
                {{QStringLiteral("2.5")}, between},
                {{QStringLiteral("50")}, QStringLiteral("S21 at 50 GHz: outside the data (1 to 18 GHz)")}};
    for (const auto &run : runs) {
        SCOPED_TRACE(run.printed.toStdString());
        // Each run is a new process and so a new client of the one program, which goes on running
        // between them.
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(TRELLIN_EXAMPLES "/marker_client.py")} + run.args);
        ASSERT_TRUE(client.waitForFinished(60000));
        EXPECT_EQ(client.exitCode(), 0);
        EXPECT_EQ(QString::fromUtf8(client.readAllStandardOutput()).trimmed(), run.printed);
    }
    // The page it opened shows the Log Mag view, whose marker box reads the dB printed.
    TClient a(QStringLiteral("checker"));
    const QString app = a.Create(QStringLiteral("Trellin3.COMTrellin"));
    const QString chart = a.Path(a.Get(a.Path(a.Get(app, QStringLiteral("Charts"))), QStringLiteral("ActiveChart")));
    EXPECT_EQ(a.Get(chart, QStringLiteral("View")).toInt(), 3) << a.Error.toStdString();
}

#include "BusSessionTest.moc"
