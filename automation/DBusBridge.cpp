/*
 * Serves automation objects to D-Bus clients, from the arriving message to the reply, and carries
 * the objects' events back. TBusTree answers introspection itself and passes other method calls to
 * Receive, which parses them where they arrive and queues Handle on the bridge's thread. Handle
 * finds or makes the caller's TBusClient, looks up object paths in that client's table alone, runs
 * the request and sends one reply. PathOf adds to that table when an object goes out, in a reply
 * or in an event from a TBusSink. ClientLeft and the destructor withdraw the sinks, so objects
 * that live on stop reporting to them.
 */
#include "automation/DBusBridge.h"

#include "automation/AutoObject.h"
#include "automation/BusArguments.h"
#include "automation/ClassFactory.h"
#include "automation/Enumerable.h"
#include "automation/ObjectModel.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>

#include <vector>

#include <dlfcn.h>

// What the bridge keeps of one client: its objects by path and the paths of
// its objects, and the sinks it advised.
struct TBusClient {
    // The sender's unique bus name; it is also the key in FClients and the address of the client's
    // signals.
    QString Name;
    // Owning: an object lives at least as long as its entry here, even if nothing else in the
    // program holds it.
    QHash<QString, std::shared_ptr<TAutoObject>> Objects;
    // The keys are bare addresses, good only while Objects holds the same object. Both tables gain
    // and lose their entries together; one left behind here could match a later object made at the
    // same address.
    QHash<const TAutoObject *, QString> Paths;
    struct TAdvice {
        // Weak, so that advising does not keep an object alive after its release.
        std::weak_ptr<TAutoObject> Object;
        // Kept because Unadvise takes the sink's address to tell which connection to end.
        std::shared_ptr<TEventSink> Sink;
    };
    std::vector<TAdvice> Advised;
};

namespace {

// Sends an object's events to the one client that advised it.
class TBusSink : public TEventSink {
public:
    TBusSink(TDBusBridge &bridge, QDBusConnection bus, std::weak_ptr<TBusClient> client, QString path,
             std::function<QString(TBusClient &, const TAutoRef &)> pathOf)
        : FBridge(&bridge), FBus(std::move(bus)), FClient(std::move(client)), FPath(std::move(path)),
          FPathOf(std::move(pathOf))
    {
    }
    void Event(const QString &name, const TAutoArgs &args) override
    {
        // The lock also keeps the client's tables alive while the arguments are encoded.
        const std::shared_ptr<TBusClient> client = FClient.lock();
        if (!client || !FBridge)
            return;
        QVariantList list;
        try {
            for (const TAutoVariant &a : args)
                list << QVariant::fromValue(QDBusVariant(EncodeBusValue(a, [&](const TAutoRef &o) {
                    // An object among the arguments gets a path in the client's table if it has
                    // none yet. It then counts against the client's limit until it is released or
                    // the client leaves.
                    return FPathOf(*client, o);
                })));
        } catch (const EAutoError &) {
            return; // the client holds too many objects to be handed another: the event is dropped
        }
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            client->Name, FPath, QLatin1String(TDBusBridge::EventsInterface), QStringLiteral("Event"));
        // Wrapped in a QVariant, the list travels as one argument of type av. An event without
        // arguments still sends its name and an empty array.
        signal << name << QVariant::fromValue(list);
        FBus.send(signal);
    }

private:
    // Guards FPathOf as well, whose function calls into the bridge.
    QPointer<TDBusBridge> FBridge;
    QDBusConnection FBus;
    // Weak, because the client owns this sink through Advised: a strong reference back would form
    // a ring that keeps both alive.
    std::weak_ptr<TBusClient> FClient;
    QString FPath;
    std::function<QString(TBusClient &, const TAutoRef &)> FPathOf;
};

// Interface elements only; handleMessage puts them inside the node element.
const char *const ServerXml = R"(  <interface name="org.vorn.Trellin3.Server">
    <method name="CreateObject">
      <arg name="progId" type="s" direction="in"/>
      <arg name="object" type="o" direction="out"/>
    </method>
    <method name="ObjectCount">
      <arg name="count" type="i" direction="out"/>
    </method>
  </interface>
)";

// One text for every path below the root, so an object that is no enumerator shows the Enumerator
// interface too. Enumerable refuses such calls when they come.
const char *const DispatchXml = R"(  <interface name="org.vorn.Trellin3.Dispatch">
    <method name="Get">
      <arg name="member" type="s" direction="in"/>
      <arg name="args" type="av" direction="in"/>
      <arg name="result" type="v" direction="out"/>
    </method>
    <method name="Put">
      <arg name="member" type="s" direction="in"/>
      <arg name="args" type="av" direction="in"/>
      <arg name="value" type="v" direction="in"/>
    </method>
    <method name="Call">
      <arg name="member" type="s" direction="in"/>
      <arg name="args" type="av" direction="in"/>
      <arg name="result" type="v" direction="out"/>
    </method>
    <method name="Members">
      <arg name="interface" type="s" direction="out"/>
      <arg name="members" type="as" direction="out"/>
    </method>
    <method name="Advise"/>
    <method name="Unadvise"/>
    <method name="Release"/>
  </interface>
  <interface name="org.vorn.Trellin3.Enumerator">
    <method name="Next">
      <arg name="count" type="i" direction="in"/>
      <arg name="items" type="av" direction="out"/>
      <arg name="result" type="u" direction="out"/>
    </method>
    <method name="Skip">
      <arg name="count" type="i" direction="in"/>
      <arg name="result" type="u" direction="out"/>
    </method>
    <method name="Reset"/>
  </interface>
  <interface name="org.vorn.Trellin3.Events">
    <signal name="Event">
      <arg name="name" type="s"/>
      <arg name="args" type="av"/>
    </signal>
  </interface>
)";

// The enumerator of a collection, or the refusal of an object that is none.
TEnumerable &Enumerable(TAutoObject &object)
{
    // Checked at run time, so Next, Skip or Reset on an object of another class ends in hrNotImpl
    // with the interface's name in the text.
    auto *list = dynamic_cast<TEnumerable *>(&object);
    if (!list)
        throw EAutoError(hrNotImpl, QStringLiteral("%1 is not an enumerator").arg(QLatin1String(object.Interface().Name)));
    return *list;
}

// The D-Bus library stops reading a connection while the messages it holds
// pass a bound (63 MiB); the reading resumes only when a message is let go
// on the connection's own thread. One call above it, handled on the main
// thread, silenced every client for good. The bound is raised far above the
// largest message the bus carries (128 MiB), and a call larger than a call
// may carry is let go where it arrived (Receive).
void TakeLargeMessages(const QDBusConnection &bus)
{
    using TSetSize = void (*)(void *connection, long size);
    // Found by name at run time, so nothing here needs the symbol at link time. Where it is not
    // found, the bound stays as it was.
    const auto set = reinterpret_cast<TSetSize>(::dlsym(RTLD_DEFAULT, "dbus_connection_set_max_received_size"));
    // 1 << 30 is 1073741824 bytes (1 GiB), eight times the 128 MiB message.
    if (set && bus.internalPointer())
        set(bus.internalPointer(), long(1) << 30);
}

} // namespace

// The tree of paths under the root, handed to the bus as one virtual object.
class TBusTree : public QDBusVirtualObject {
public:
    explicit TBusTree(TDBusBridge &bridge) : FBridge(bridge) {}
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // False tells Qt that the tree did not take the message.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")
            && message.member() == QLatin1String("Introspect")) {
            // Answered on the arriving thread, since Introspect looks at the path alone and
            // touches no client's table.
            connection.send(message.createReply(QStringLiteral(
                "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n") +
                FBridge.Introspect(message.path()) + QStringLiteral("</node>\n")));
            return true;
        }
        // True follows even when the call is refused, because Receive has then sent the error
        // reply itself.
        FBridge.Receive(message);
        return true;
    }
    QString introspect(const QString &path) const override { return FBridge.Introspect(path); }

private:
    TDBusBridge &FBridge;
};

TDBusBridge::TDBusBridge(const QDBusConnection &connection, QObject *parent)
    : QObject(parent), FBus(connection), FTree(std::make_unique<TBusTree>(*this))
{
    FWatcher = new QDBusServiceWatcher(this);
    FWatcher->setConnection(FBus);
    FWatcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    // No name is watched yet; Client adds each one when its first call is handled.
    connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, &TDBusBridge::ClientLeft);
}

TDBusBridge::~TDBusBridge()
{
    // Off the bus first, so that clients can no longer reach the tree while their sinks are
    // withdrawn.
    if (FStarted) {
        FBus.unregisterService(QLatin1String(ServiceName));
        FBus.unregisterObject(QLatin1String(RootPath), QDBusConnection::UnregisterTree);
    }
    // The clients' objects go with the server.
    for (const auto &client : std::as_const(FClients))
        for (const TBusClient::TAdvice &a : client->Advised)
            if (auto o = a.Object.lock())
                try {
                    // An exception leaving a destructor would end the program, so a refusal is
                    // swallowed and the next sink gets its turn.
                    o->Unadvise(a.Sink.get());
                } catch (const EAutoError &) {
                }
}

// Registers the tree before the name, so a client that sees the name appear finds the objects
// already served. The caller may pass null for why if it does not need the reason.
bool TDBusBridge::Start(QString *why)
{
    if (!FBus.isConnected()) {
        if (why)
            *why = QStringLiteral("No D-Bus session bus: %1").arg(FBus.lastError().message());
        return false;
    }
    if (!FBus.registerVirtualObject(QLatin1String(RootPath), FTree.get(), QDBusConnection::SubPath)) {
        if (why)
            *why = QStringLiteral("The automation objects cannot be served: %1").arg(FBus.lastError().message());
        return false;
    }
    if (!FBus.registerService(QLatin1String(ServiceName))) {
        if (why)
            *why = QStringLiteral("The bus name %1 is taken: %2")
                       .arg(QLatin1String(ServiceName), FBus.lastError().message());
        // FStarted is still false here, so the destructor would not take the tree off the
        // connection; it has to be done now.
        FBus.unregisterObject(QLatin1String(RootPath), QDBusConnection::UnregisterTree);
        return false;
    }
    TakeLargeMessages(FBus);
    FStarted = true;
    return true;
}

int TDBusBridge::HeldObjects() const
{
    int n = 0;
    for (const auto &client : FClients)
        n += int(client->Objects.size());
    return n;
}

void TDBusBridge::Receive(const QDBusMessage &message)
{
    // Tells Qt that the reply will be sent by hand, since Handle runs only after this method has
    // returned.
    message.setDelayedReply(true);
    TBusCall call;
    try {
        // The root has other methods than the objects below it, so the parser is told which of the
        // two was called.
        call = ParseBusCall(message.path() == QLatin1String(RootPath), message.member(), message.signature(),
                            message.arguments());
    } catch (const EAutoError &e) {
        FBus.send(message.createErrorReply(BusErrorName(e.Code), e.Description));
        // Nothing is queued, so no copy of a refused message waits for the main thread.
        return;
    }
    // The bus may deliver here on its own thread; the objects live on the main thread.
    QMetaObject::invokeMethod(this, [this, message, call] { Handle(message, call); }, Qt::QueuedConnection);
}

QString TDBusBridge::Introspect(const QString &path) const
{
    return QLatin1String(path == QLatin1String(RootPath) ? ServerXml : DispatchXml);
}

// Finds the caller's record or makes it on the first call. The reference is good only while
// FClients or another shared pointer holds the record.
TBusClient &TDBusBridge::Client(const QString &name)
{
    auto it = FClients.find(name);
    if (it == FClients.end()) {
        auto client = std::make_shared<TBusClient>();
        client->Name = name;
        it = FClients.insert(name, client);
        FWatcher->addWatchedService(name);
        // A client may have left before its first call is handled.
        if (FBus.interface() && !FBus.interface()->isServiceRegistered(name).value()) {
            // Queued, not called: ClientLeft takes the entry out of FClients, and the iterator is
            // still needed for the return below.
            QMetaObject::invokeMethod(this, [this, name] { ClientLeft(name); }, Qt::QueuedConnection);
        }
    }
    return **it;
}

void TDBusBridge::ClientLeft(const QString &name)
{
    // Both the watcher and the check in Client can report the same departure; the second run gets
    // null here and ends. The local pointer keeps the record alive while its sinks are withdrawn.
    const std::shared_ptr<TBusClient> client = FClients.take(name);
    FWatcher->removeWatchedService(name);
    if (!client)
        return;
    for (const TBusClient::TAdvice &a : client->Advised)
        if (auto o = a.Object.lock())
            try {
                o->Unadvise(a.Sink.get());
            } catch (const EAutoError &) {
                // Already gone from the object.
            }
    // The client's objects are released with it.
}

// Gives an object the same path each time this client is handed it, and makes the client a holder
// of it the first time.
QString TDBusBridge::PathOf(TBusClient &client, const std::shared_ptr<TAutoObject> &object)
{
    const auto known = client.Paths.constFind(object.get());
    if (known != client.Paths.constEnd())
        return *known;
    // Tested after the lookup, so a client at the limit still gets paths of objects it holds; only
    // one more, the 100001st, is refused.
    if (client.Objects.size() >= MaxObjectsPerClient)
        throw EAutoError(hrUnexpected, QStringLiteral("Too many objects held (at most %1): release some")
                                           .arg(MaxObjectsPerClient));
    // Numbers are shared by all clients and only count up: the first path is
    // /org/vorn/Trellin3/o1, the next ends in o2. An object released and handed out again gets a
    // new path, so an old path does not come to mean another object.
    const QString path = QLatin1String(RootPath) + QStringLiteral("/o") + QString::number(FNextId++);
    client.Objects.insert(path, object);
    client.Paths.insert(object.get(), path);
    return path;
}

// Each branch only fills in the reply, and the one send at the end serves success and failure
// alike. Exceptions become error replies here, so they do not reach the event loop that runs this
// call.
void TDBusBridge::Handle(const QDBusMessage &message, const TBusCall &call)
{
    const QString name = message.service();
    const QString path = message.path();
    QDBusMessage reply;
    try {
        TBusClient &client = Client(name);
        // If ClientLeft runs while a member does, it drops the record from FClients. This pointer
        // keeps the client reference, and the two lambdas that capture it, valid until the end.
        const std::shared_ptr<TBusClient> keepClient = FClients.value(name);
        const auto pathOf = [this, &client](const TAutoRef &o) { return PathOf(client, o); };
        // Searches the caller's own table only, so a path that was handed to another client counts
        // as gone, both as the target of a call and as an argument.
        const auto resolve = [&client](const QString &p) -> TAutoRef {
            const auto it = client.Objects.constFind(p);
            if (it == client.Objects.constEnd())
                RaiseObjectGone();
            return *it;
        };
        if (call.Request == TBusRequest::Create) {
            const TAutoRef object = CreateObject(call.Member);
            reply = message.createReply(QVariant::fromValue(QDBusObjectPath(PathOf(client, object))));
        } else if (call.Request == TBusRequest::ObjectCount) {
            reply = message.createReply(TAutoObject::LiveCount());
        } else {
            // A shared pointer of its own, so the object outlives the call even if its entry is
            // removed meanwhile.
            const TAutoRef object = resolve(path);
            switch (call.Request) {
            case TBusRequest::Get:
            case TBusRequest::Call: {
                const TAutoArgs args = DecodeBusArgs(call.Args, resolve);
                const TAutoVariant result = object->Invoke(
                    call.Member, call.Request == TBusRequest::Get ? TMemberKind::Get : TMemberKind::Method, args);
                // The client may have left while the member ran.
                reply = message.createReply(QVariant::fromValue(QDBusVariant(EncodeBusValue(result, pathOf))));
                break;
            }
            case TBusRequest::Put: {
                TAutoArgs args = DecodeBusArgs(call.Args, resolve);
                try {
                    // The value goes last, after any index arguments; a plain property therefore
                    // finds it at a[0].
                    args.push_back(DecodeBusValue(call.Value, resolve));
                } catch (const EAutoError &e) {
                    // Same code, but the text now tells a bad value from a bad argument.
                    throw EAutoError(e.Code, QStringLiteral("The value: %1").arg(e.Description));
                }
                object->Invoke(call.Member, TMemberKind::Put, args);
                reply = message.createReply();
                break;
            }
            case TBusRequest::Members: {
                const TTypeInfo &type = object->Interface();
                reply = message.createReply({QString::fromLatin1(type.Name), MemberSignatures(type)});
                break;
            }
            case TBusRequest::Advise: {
                auto sink = std::make_shared<TBusSink>(*this, FBus, keepClient, path,
                                                       [this](TBusClient &c, const TAutoRef &o) { return PathOf(c, o); });
                object->Advise(sink);
                // Recorded only once Advise has returned: if it throws, no entry is left for a
                // connection that was not made.
                client.Advised.push_back({object, sink});
                reply = message.createReply();
                break;
            }
            case TBusRequest::Unadvise: {
                // Only connections of this client are searched. If it advised the object twice,
                // the earlier entry is found first and the other stays.
                auto it = std::find_if(client.Advised.begin(), client.Advised.end(),
                                       [&](const TBusClient::TAdvice &a) { return a.Object.lock() == object; });
                if (it == client.Advised.end())
                    throw EAutoError(hrNoConnection, QStringLiteral("No such connection"));
                object->Unadvise(it->Sink.get());
                // Erased last, because the entry's sink is needed for the call above.
                client.Advised.erase(it);
                reply = message.createReply();
                break;
            }
            case TBusRequest::Next: {
                TEnumerable &list = Enumerable(*object);
                const std::vector<TAutoRef> items = list.EnumNext(call.Count);
                QVariantList paths;
                for (const TAutoRef &item : items)
                    paths << QVariant::fromValue(QDBusVariant(EncodeBusValue(item, pathOf)));
                // hrOK means the full count came: asked for 5 with 3 returned, the client gets
                // those 3 and hrFalse, the sign that the end was reached.
                reply = message.createReply(
                    {QVariant::fromValue(paths), uint(int(items.size()) == call.Count ? hrOK : hrFalse)});
                break;
            }
            case TBusRequest::Skip:
                reply = message.createReply(uint(Enumerable(*object).EnumSkip(call.Count) ? hrOK : hrFalse));
                break;
            case TBusRequest::Reset:
                Enumerable(*object).EnumReset();
                reply = message.createReply();
                break;
            case TBusRequest::Release:
                // Both tables must lose the object, or PathOf would go on handing out a path that
                // resolve no longer finds. The local pointer keeps its address valid for the
                // second removal.
                client.Objects.remove(path);
                client.Paths.remove(object.get());
                reply = message.createReply();
                break;
            default:
                break;
            }
        }
    } catch (const EAutoError &e) {
        reply = message.createErrorReply(BusErrorName(e.Code), e.Description);
    } catch (const std::exception &e) {
        // Other exceptions carry no result code, so they go out as hrUnexpected with their own
        // text.
        reply = message.createErrorReply(BusErrorName(hrUnexpected), QString::fromStdString(e.what()));
    }
    FBus.send(reply);
}
