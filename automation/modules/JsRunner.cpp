// The JavaScript process, "trellin_js": the one user of Qt's engine
// (QtQml), started by the program for each JavaScript engine
// (automation/JsCore.h). It reads the program's messages on its channel and
// answers there (automation/JsWire.h), on this program's main thread, which
// runs the engine; a thread of its own reads the line of interrupts, so
// that an Interrupt reaches the engine while a script runs.
//
// What the script holds is bounded by the system: the process's data may
// grow by MaxJsMemory beyond what the new engine held, and an allocation
// past that fails at once. Where Qt's engine turns the failure into an
// exception ("ArrayBuffer: out of memory") the run ends with it; where it
// cannot (the process would crash) the process ends with JsOutOfMemoryExit.
#include "automation/JsWire.h"

#include <QCoreApplication>
#include <QHash>
#include <QJSEngine>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Under the address sanitizer a failed allocation gives null, as it does in
// the shipped program, and is handled the same way.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1";
}

namespace {

// ---- The memory bound

// The data bound of the process in bytes, once set.
std::int64_t dataBound = 0;

// The process's data in bytes (VmData): its heap and private writable
// mappings, the memory the bound counts. Safe in a signal handler.
std::int64_t DataBytes()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    const char *at = std::strstr(text, "VmData:");
    if (at == nullptr)
        return 0;
    at += 7;
    while (*at == ' ' || *at == '\t')
        ++at;
    std::int64_t kb = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
        kb = kb * 10 + (*at - '0');
    return kb * 1024;
}

// Set when the system refused the engine memory since the run began: the
// engine reserves its heap and then commits it piece by piece, and a commit
// the bound refuses is not an error it can report (it goes on, and faults
// on the memory it does not have), wherever the process then stands.
volatile std::sig_atomic_t refused = 0;

} // namespace

// The system calls that take memory for the engine, in place of the C
// library's: the same calls, noting a refusal. (The engine calls them
// through the library; this program exports them, so these are found first.)
extern "C" __attribute__((visibility("default"))) void *mmap(void *addr, size_t length, int prot, int flags, int fd,
                                                             off_t offset)
{
    const long p = ::syscall(SYS_mmap, addr, length, prot, flags, fd, offset);
    if (p == -1 && errno == ENOMEM)
        refused = 1;
    return reinterpret_cast<void *>(p);
}

extern "C" __attribute__((visibility("default"))) int mprotect(void *addr, size_t length, int prot)
{
    const long r = ::syscall(SYS_mprotect, addr, length, prot);
    if (r == -1 && errno == ENOMEM)
        refused = 1;
    return int(r);
}

namespace {

// Whether a failure now is the bound's doing: the data has come within a
// margin of it.
bool NearBound()
{
    constexpr std::int64_t margin = std::int64_t(64) << 20;
    return dataBound > 0 && DataBytes() > dataBound - margin;
}

[[noreturn]] void OutOfMemory()
{
    ::_exit(JsOutOfMemoryExit);
}

// A crash after a refusal, or near the bound, is an allocation the engine
// could not refuse; any other crash is the engine's own and ends the
// process as it would.
void Crashed(int sig)
{
    if (refused || NearBound())
        OutOfMemory();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void SetBound()
{
    dataBound = DataBytes() + MaxJsMemory;
    const rlimit bound{rlim_t(dataBound), rlim_t(dataBound)};
    ::setrlimit(RLIMIT_DATA, &bound);
    // The handlers run on a stack of their own: a crash may be the
    // exhaustion of the thread's stack.
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    struct sigaction crashed{};
    crashed.sa_handler = Crashed;
    crashed.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int sig : {SIGSEGV, SIGBUS, SIGABRT, SIGILL})
        ::sigaction(sig, &crashed, nullptr);
    // An allocation refused by the bound where C++ asks for one.
    std::set_new_handler([] { OutOfMemory(); });
    std::set_terminate([] {
        try {
            if (const std::exception_ptr e = std::current_exception())
                std::rethrow_exception(e);
        } catch (const std::bad_alloc &) {
            OutOfMemory();
        } catch (...) {
        }
        std::abort();
    });
}

// ---- The channel

// The program's channel; the process ends when the program has gone or
// sends what is no frame.
class TProgramChannel {
public:
    TProgramChannel() : FChannel(TJsChannel::TSide::Engine, JsMemoryFd, JsChannelFd)
    {
        if (!FChannel.Mapped())
            ::_exit(2);
    }
    void Send(const QByteArray &frame)
    {
        if (!FChannel.Send(frame))
            ::_exit(0);
    }
    QByteArray Frame()
    {
        QByteArray body;
        if (FChannel.Receive(body, -1) != TJsChannel::TReceived::Frame)
            ::_exit(0);
        return body;
    }

private:
    TJsChannel FChannel;
};

// ---- The engine

// What the engine wraps each automation object in, evaluated once: one
// proxy per object. The proxy asks the host (the "bridge") what a name is
// the first time a type meets it, so names are found without regard to
// case at the cost of one call per type and name; an arrow function as the
// target makes the proxy callable for a collection's default member.
const char *const WrapperSource = R"JS(
(function (bridge, global) {
  const handleKey = "__trellinHandle";
  // The bridge's methods looked up once: the engine makes a new function
  // object at each lookup of a method of a C++ object, which cost six
  // times the call itself.
  const bKind = bridge.kind, bTypeName = bridge.typeName, bGet = bridge.get, bPut = bridge.put,
        bCall = bridge.call, bCount = bridge.count, bItem = bridge.item;
  const kinds = new Map(); // type -> name -> kind
  const wrappers = new Map(); // handle -> proxy of a kept object (the host keeps a handle's object for the engine's life)
  function kindOf(h, type, key) {
    if (!type) return bKind(h, key);
    let names = kinds.get(type);
    if (names === undefined) kinds.set(type, names = new Map());
    let kind = names.get(key);
    if (kind === undefined) names.set(key, kind = bKind(h, key));
    return kind;
  }
  // kept: the program holds the object and may give it again (JsCore.h).
  function wrap(h, type, kept) {
    let o = wrappers.get(h);
    if (o === undefined) {
      o = newWrapper(h, type);
      if (kept !== false) wrappers.set(h, o);
    }
    return o;
  }
  function newWrapper(h, type) {
    return new Proxy(() => {}, {
      get(target, key) {
        if (key === handleKey) return h;
        if (key === Symbol.iterator)
          return function* () {
            const n = bCount(h);
            for (let i = 0; i < n; ++i) yield bItem(h, i);
          };
        if (typeof key !== "string") return undefined;
        const kind = kindOf(h, type, key);
        if (kind === 1) return bGet(h, key);
        if (kind === 2) return function (...args) { return bCall(h, key, args); };
        if (key === "toString") return () => "[object " + bTypeName(h) + "]";
        return undefined;
      },
      set(target, key, value) {
        bPut(h, String(key), value);
        return true;
      },
      has(target, key) { return typeof key === "string" && kindOf(h, type, key) !== 0; },
      apply(target, self, args) { return bCall(h, "", args); },
    });
  }
  function expose(h, type, names) {
    const o = wrap(h, type);
    for (const n of names) {
      if (n in global) continue;
      if (kindOf(h, type, n) === 1)
        Object.defineProperty(global, n, {
          get() { return o[n]; }, set(v) { o[n] = v; }, configurable: true });
      else
        global[n] = function (...args) { return o[n](...args); };
    }
    return o;
  }
  return { wrap: wrap, expose: expose };
})
)JS";

// The engine counts no array buffer's bytes towards a collection, so
// buffers a script has dropped stay until something else makes it collect:
// a loop that drops a 32 MB array at each turn would reach the bound with
// next to nothing held. So a buffer the bound refuses is tried once more
// after a collection. The constructors keep their names, prototypes,
// statics and subclassing; "instanceof" and the species of slice and map
// find the new ones.
const char *const BoundSource = R"JS(
(function (global, collect) {
  const names = ["ArrayBuffer", "Int8Array", "Uint8Array", "Uint8ClampedArray", "Int16Array", "Uint16Array",
                 "Int32Array", "Uint32Array", "Float32Array", "Float64Array"];
  for (const name of names) {
    const target = global[name];
    if (typeof target !== "function") continue;
    const bounded = { [name]: function (...args) {
      if (new.target === undefined) throw new TypeError("Constructor " + name + " requires 'new'");
      try {
        return Reflect.construct(target, args, new.target);
      } catch (e) {
        if (!(e instanceof RangeError) || !/out of memory/i.test(e.message)) throw e;
        collect();
        return Reflect.construct(target, args, new.target);
      }
    } }[name];
    Object.setPrototypeOf(bounded, Object.getPrototypeOf(target));
    for (const key of Reflect.ownKeys(target))
      if (key !== "length" && key !== "name" && key !== "prototype")
        Object.defineProperty(bounded, key, Object.getOwnPropertyDescriptor(target, key));
    Object.defineProperty(bounded, "prototype", { value: target.prototype, writable: false });
    Object.defineProperty(target.prototype, "constructor", { value: bounded, writable: true, configurable: true });
    Object.defineProperty(global, name, { value: bounded, writable: true, configurable: true });
  }
})
)JS";

// The host's answers as the script sees them: each a Call to the program,
// whose Answer is the next message.
class TJsBridge : public QObject {
    Q_OBJECT
public:
    TJsBridge(QJSEngine &js, TProgramChannel &channel) : FJs(js), FChannel(channel) {}

    QJSValue Wrap;
    QJSValue Expose;

    Q_INVOKABLE int kind(int h, const QString &name) { return int(Ask(TJsCallKind::Kind, h, name).Number); }
    Q_INVOKABLE QString typeName(int h) { return Ask(TJsCallKind::TypeName, h, {}).Text; }
    Q_INVOKABLE QJSValue get(int h, const QString &name) { return ToJs(Ask(TJsCallKind::Get, h, name)); }

    Q_INVOKABLE void put(int h, const QString &name, const QJSValue &value)
    {
        TJsValue v;
        if (ToHost(value, v))
            ToJs(Ask(TJsCallKind::Put, h, name, {v}));
    }

    Q_INVOKABLE QJSValue call(int h, const QString &member, const QJSValue &list)
    {
        QList<TJsValue> args;
        const int n = list.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i)
            if (!ToHost(list.property(quint32(i)), args.emplace_back()))
                return {};
        return ToJs(Ask(TJsCallKind::Call, h, member, args));
    }

    Q_INVOKABLE int count(int h)
    {
        const QJSValue n = get(h, QStringLiteral("Count"));
        return n.isNumber() ? n.toInt() : 0;
    }
    Q_INVOKABLE QJSValue item(int h, int i)
    {
        return ToJs(Ask(TJsCallKind::Item, h, {}, {TJsValue{TJsValue::TKind::Int, double(i), {}}}));
    }

private:
    TJsValue Ask(TJsCallKind what, int h, const QString &name, const QList<TJsValue> &args = {})
    {
        FChannel.Send(
            JsFrame(TJsMessage::Call, [&](TJsOut &s) { s << quint8(what) << qint32(h) << name << args; }));
        const QByteArray answer = FChannel.Frame();
        TJsIn s(answer);
        quint8 kind = 0;
        TJsValue v;
        s >> kind >> v;
        if (!s.Ok() || TJsMessage(kind) != TJsMessage::Answer)
            ::_exit(2);
        return v;
    }

    QJSValue ToJs(const TJsValue &v)
    {
        switch (v.Kind) {
        case TJsValue::TKind::Error:
            FJs.throwError(v.Text);
            return {};
        case TJsValue::TKind::Object: {
            if (v.Number == 0)
                return QJSValue(QJSValue::NullValue);
            // A kept object's proxy is made once (a handle stands for one
            // object for the engine's life): a call into the engine from here
            // costs more than the member call it answers. An object made for
            // the call alone gets a proxy nobody keeps.
            const int h = int(v.Number);
            if (!v.Kept)
                return Wrap.call({QJSValue(h), QJSValue(v.Text), QJSValue(false)});
            auto at = FProxies.constFind(h);
            if (at == FProxies.cend())
                at = FProxies.insert(h, Wrap.call({QJSValue(h), QJSValue(v.Text)}));
            return *at;
        }
        case TJsValue::TKind::Null:
            return QJSValue(QJSValue::NullValue);
        case TJsValue::TKind::Bool:
            return QJSValue(v.Number != 0);
        case TJsValue::TKind::Int:
            return QJSValue(int(v.Number));
        case TJsValue::TKind::Double:
            return QJSValue(v.Number);
        case TJsValue::TKind::Text:
            return QJSValue(v.Text);
        case TJsValue::TKind::Undefined:
            break;
        }
        return QJSValue(QJSValue::UndefinedValue);
    }

    bool ToHost(const QJSValue &v, TJsValue &out)
    {
        using K = TJsValue::TKind;
        if (v.isUndefined())
            out = {};
        else if (v.isNull())
            out = {K::Null, 0, {}};
        else if (v.isBool())
            out = {K::Bool, v.toBool() ? 1.0 : 0.0, {}};
        else if (v.isNumber()) {
            const double d = v.toNumber();
            const bool whole = std::isfinite(d) && d == std::floor(d) &&
                               std::abs(d) <= double(std::numeric_limits<std::int32_t>::max());
            out = {whole ? K::Int : K::Double, d, {}};
        } else if (v.isString())
            out = {K::Text, 0, v.toString()};
        else if (const QJSValue h = v.property(QStringLiteral("__trellinHandle")); h.isNumber())
            out = {K::Object, double(h.toInt()), {}};
        else if (v.isCallable() || v.isObject()) {
            FJs.throwError(QStringLiteral("Type mismatch: not an object of the program"));
            return false;
        } else
            out = {K::Text, 0, v.toString()};
        if (out.Kind == K::Text && out.Text.size() > MaxJsText) {
            FJs.throwError(QJSValue::RangeError, QStringLiteral("Text too long for the program: %1 characters (at most %2)")
                                                     .arg(out.Text.size())
                                                     .arg(MaxJsText));
            return false;
        }
        return true;
    }

    QJSEngine &FJs;
    TProgramChannel &FChannel;
    QHash<int, QJSValue> FProxies; // by handle, as the wrapper's own map
};

// The engine, its bridge and the program's messages, on the main thread.
class TJsRunner {
public:
    TJsRunner() : FBridge(FJs, FChannel)
    {
        // The collector for the buffers' second try, then no global of the script's.
        FJs.installExtensions(QJSEngine::GarbageCollectionExtension);
        QJSValue global = FJs.globalObject();
        FJs.evaluate(QString::fromUtf8(BoundSource)).call({global, global.property(QStringLiteral("gc"))});
        global.deleteProperty(QStringLiteral("gc"));
        QJSEngine::setObjectOwnership(&FBridge, QJSEngine::CppOwnership);
        const QJSValue helpers =
            FJs.evaluate(QString::fromUtf8(WrapperSource)).call({FJs.newQObject(&FBridge), FJs.globalObject()});
        FBridge.Wrap = helpers.property(QStringLiteral("wrap"));
        FBridge.Expose = helpers.property(QStringLiteral("expose"));
    }

    // Reads the line of interrupts for ever: each names the run it stops,
    // and reaches the engine at once when that run is under way
    // (QJSEngine::setInterrupted may be called from any thread). One that
    // comes after its run ended is not the next run's.
    void StartWatching()
    {
        std::thread([this] {
            for (;;) {
                qint32 run = 0;
                for (std::size_t got = 0; got < sizeof run;) {
                    const ssize_t n = ::read(JsInterruptFd, reinterpret_cast<char *>(&run) + got, sizeof run - got);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        ::_exit(0); // the program has gone
                    got += std::size_t(n);
                }
                const std::lock_guard lock(FRunMutex);
                if (run == FRun)
                    FJs.setInterrupted(true);
            }
        }).detach();
    }

    [[noreturn]] void Serve()
    {
        for (;;) {
            const QByteArray frame = FChannel.Frame();
            TJsIn s(frame);
            quint8 kind = 0;
            s >> kind;
            switch (TJsMessage(kind)) {
            case TJsMessage::AddObject: {
                QString name;
                qint32 handle = 0;
                bool globalMembers = false;
                QStringList members;
                s >> name >> handle >> globalMembers >> members;
                if (!s.Ok())
                    ::_exit(2);
                const QJSValue type(FBridge.typeName(handle));
                const QJSValue o = globalMembers
                                       ? FBridge.Expose.call({QJSValue(handle), type, FJs.toScriptValue(members)})
                                       : FBridge.Wrap.call({QJSValue(handle), type});
                FJs.globalObject().setProperty(name, o);
                FChannel.Send(JsFrame(TJsMessage::Done));
                break;
            }
            case TJsMessage::Evaluate: {
                QString text, file;
                qint32 run = 0;
                s >> text >> file >> run;
                if (!s.Ok())
                    ::_exit(2);
                const TJsRun result = Evaluate(text, file, run);
                FChannel.Send(JsFrame(TJsMessage::Result, [&](TJsOut &out) { out << result; }));
                break;
            }
            default:
                ::_exit(2);
            }
        }
    }

private:
    TJsRun Evaluate(const QString &text, const QString &file, qint32 number)
    {
        {
            const std::lock_guard lock(FRunMutex);
            FRun = number;
            FJs.setInterrupted(false);
        }
        refused = 0;
        QJSValue result = FJs.evaluate(text, file, 1);
        TJsRun run;
        if (FJs.isInterrupted()) {
            // What the stopped code alone held is given back at once.
            result = QJSValue();
            FJs.setInterrupted(false);
            FJs.collectGarbage();
            run.Stopped = true;
            return run;
        }
        if (!result.isError())
            return run;
        run.Error = true;
        run.Message = result.toString();
        run.Stack = result.property(QStringLiteral("stack")).toString();
        // The engine's own words for an allocation the bound refused.
        run.OutOfMemory = run.Message.contains(QLatin1String("out of memory"), Qt::CaseInsensitive);
        return run;
    }

    QJSEngine FJs;
    TProgramChannel FChannel;
    TJsBridge FBridge;
    std::mutex FRunMutex;
    qint32 FRun = 0; // the run under way, or the last one
};

} // namespace

int main(int argc, char **argv)
{
    // The process goes with the program, however the program ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 0;
    QCoreApplication app(argc, argv);
    TJsRunner runner;
    SetBound();
    runner.StartWatching();
    runner.Serve();
}

#include "JsRunner.moc"
