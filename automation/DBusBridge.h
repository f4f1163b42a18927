#pragma once
// The automation server on the D-Bus session bus. The program owns the name
// org.vorn.Trellin3; a client asks the root object /org/vorn/Trellin3 to
// CreateObject("Trellin3.COMTrellin") and gets the path of its new object.
// Every object a client is handed has a path of its own under the root,
// where Get, Put and Call run its members (arguments as an array of
// variants, the result a variant), Members lists them (its interface's name
// and one signature a member: "method Open(filename: text)"), Advise and
// Unadvise connect the client to its events (sent to that client alone as
// the signal Event(name, args)) and Release lets it go. A collection's enumerator (what _NewEnum hands out)
// answers Next(count) with its objects and S_OK or S_FALSE, Skip and Reset.
// Failures come back as D-Bus errors whose name carries
// the result code (org.vorn.Trellin3.Error.x80040154) and whose text is the
// description. Objects belong to the client they were handed to: another
// client cannot reach them, and they are released when the client leaves
// the bus. Calls run on the main thread between user actions. A call that
// carries more text than MaxBusCallText is refused with an error to its
// client, and the connection takes calls up to what the bus allows (the
// library's own bound would stop reading at the first large one).

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QDBusMessage;
class QDBusServiceWatcher;
class TBusTree;
struct TBusCall;
class TAutoObject;
struct TBusClient;

class TDBusBridge : public QObject {
    Q_OBJECT
public:
    static constexpr const char *ServiceName = "org.vorn.Trellin3";
    static constexpr const char *RootPath = "/org/vorn/Trellin3";
    static constexpr const char *ServerInterface = "org.vorn.Trellin3.Server";
    static constexpr const char *DispatchInterface = "org.vorn.Trellin3.Dispatch";
    static constexpr const char *EventsInterface = "org.vorn.Trellin3.Events";
    static constexpr const char *EnumeratorInterface = "org.vorn.Trellin3.Enumerator";
    // The most objects one client may hold at once.
    static constexpr int MaxObjectsPerClient = 100000;

    explicit TDBusBridge(const QDBusConnection &connection, QObject *parent = nullptr);
    ~TDBusBridge() override;

    // Serves the object tree and takes the name; false with the reason when
    // there is no bus or the name is taken.
    bool Start(QString *why);
    // Clients holding objects, and their objects.
    int ClientCount() const { return int(FClients.size()); }
    int HeldObjects() const;

    // A message of the tree (any thread); answered from the main thread,
    // or at once when it is no call of the tree or carries more than a call
    // may: such a message is let go where it arrived.
    void Receive(const QDBusMessage &message);
    QString Introspect(const QString &path) const;

private:
    void Handle(const QDBusMessage &message, const TBusCall &call);
    TBusClient &Client(const QString &name);
    void ClientLeft(const QString &name);
    QString PathOf(TBusClient &client, const std::shared_ptr<TAutoObject> &object);

    QDBusConnection FBus;
    std::unique_ptr<TBusTree> FTree;
    QDBusServiceWatcher *FWatcher = nullptr;
    QHash<QString, std::shared_ptr<TBusClient>> FClients;
    quint64 FNextId = 1;
    bool FStarted = false;
};
