// The JavaScript module: the one user of Qt's engine (QtQml), a library of
// the program folder loaded with the first JavaScript page
// (automation/JsModule.h). The script runs on a thread of its own so that
// the main thread keeps its input flowing: StopAsked, asked there, stops
// the engine even inside a loop that never calls the program.
#include "automation/JsModule.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJSEngine>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include <unistd.h>

namespace {

// The process's address space in bytes. Qt's engine tells nobody the size
// of its heap, and an allocation of it that fails ends the program: the run
// is stopped by what the process holds, long before the machine runs out.
qint64 ProcessBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 0;
    return f.read(128).split(' ').value(0).toLongLong() * qint64(sysconf(_SC_PAGESIZE));
}

// What the engine wraps each automation object in, evaluated once per
// engine. The proxy asks the host (the "bridge") what a name is at every
// access, so names are found without regard to case; an arrow function as
// the target makes the proxy callable for a collection's default member.
const char *const WrapperSource = R"JS(
(function (bridge, global) {
  const handleKey = "__trellinHandle";
  function wrap(h) {
    return new Proxy(() => {}, {
      get(target, key) {
        if (key === handleKey) return h;
        if (key === Symbol.iterator)
          return function* () {
            const n = bridge.count(h);
            for (let i = 0; i < n; ++i) yield bridge.item(h, i);
          };
        if (typeof key !== "string") return undefined;
        const kind = bridge.kind(h, key);
        if (kind === 1) return bridge.get(h, key);
        if (kind === 2) return function (...args) { return bridge.call(h, key, args); };
        if (key === "toString") return () => "[object " + bridge.typeName(h) + "]";
        return undefined;
      },
      set(target, key, value) {
        bridge.put(h, String(key), value);
        return true;
      },
      has(target, key) { return typeof key === "string" && bridge.kind(h, key) !== 0; },
      apply(target, self, args) { return bridge.call(h, "", args); },
    });
  }
  function expose(h, names) {
    const o = wrap(h);
    for (const n of names) {
      if (n in global) continue;
      if (bridge.kind(h, n) === 1)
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

// The host's answers as the script sees them; runs on the script's thread.
class TJsBridge : public QObject {
    Q_OBJECT
public:
    TJsBridge(QJSEngine &js, TJsHost &host) : FJs(js), FHost(host) {}

    QJSValue Wrap;
    QJSValue Expose;

    Q_INVOKABLE int kind(int h, const QString &name) const { return FHost.Kind(h, name); }
    Q_INVOKABLE QString typeName(int h) const { return FHost.TypeName(h); }
    Q_INVOKABLE QJSValue get(int h, const QString &name) { return ToJs(FHost.Get(h, name)); }

    Q_INVOKABLE void put(int h, const QString &name, const QJSValue &value)
    {
        TJsValue v;
        if (ToHost(value, v))
            ToJs(FHost.Put(h, name, v));
    }

    Q_INVOKABLE QJSValue call(int h, const QString &member, const QJSValue &list)
    {
        QList<TJsValue> args;
        const int n = list.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i)
            if (!ToHost(list.property(quint32(i)), args.emplace_back()))
                return {};
        return ToJs(FHost.Call(h, member, args));
    }

    Q_INVOKABLE int count(int h)
    {
        const QJSValue n = get(h, QStringLiteral("Count"));
        return n.isNumber() ? n.toInt() : 0;
    }
    Q_INVOKABLE QJSValue item(int h, int i) { return ToJs(FHost.Item(h, i)); }

private:
    QJSValue ToJs(const TJsValue &v)
    {
        switch (v.Kind) {
        case TJsValue::TKind::Error:
            FJs.throwError(v.Text);
            return {};
        case TJsValue::TKind::Object:
            return v.Number == 0 ? QJSValue(QJSValue::NullValue) : Wrap.call({QJSValue(int(v.Number))});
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
        return true;
    }

    QJSEngine &FJs;
    TJsHost &FHost;
};

class TJsModuleCore : public TJsCore {
public:
    explicit TJsModuleCore(TJsHost &host) : FHost(host)
    {
        FThread.setObjectName(QStringLiteral("JavaScript"));
        FThread.start();
        FContext = new QObject;
        FContext->moveToThread(&FThread);
        QObject::connect(&FThread, &QThread::finished, FContext, &QObject::deleteLater);
        Reset();
    }

    ~TJsModuleCore() override
    {
        Drop();
        FThread.quit();
        FThread.wait();
    }

    void Reset() override
    {
        Drop();
        InWorker([this] {
            FJs = new QJSEngine;
            FBridge = new TJsBridge(*FJs, FHost);
            QJSEngine::setObjectOwnership(FBridge, QJSEngine::CppOwnership);
            const QJSValue helpers =
                FJs->evaluate(QString::fromUtf8(WrapperSource)).call({FJs->newQObject(FBridge), FJs->globalObject()});
            FBridge->Wrap = helpers.property(QStringLiteral("wrap"));
            FBridge->Expose = helpers.property(QStringLiteral("expose"));
        });
        FBaseline = ProcessBytes();
    }

    void AddObject(const QString &name, int handle, bool globalMembers, const QStringList &members) override
    {
        InWorker([&] {
            const QJSValue o = globalMembers ? FBridge->Expose.call({QJSValue(handle), FJs->toScriptValue(members)})
                                             : FBridge->Wrap.call({QJSValue(handle)});
            FJs->globalObject().setProperty(name, o);
        });
    }

    TJsRun Evaluate(const QString &text, const QString &file) override
    {
        FStopped = false;
        FOutOfMemory = false;
        QJSValue result;
        InWorker(
            [&] {
                FJs->setInterrupted(false);
                result = FJs->evaluate(text, file, 1);
            },
            true);
        TJsRun run;
        if (FOutOfMemory) {
            // Everything the script held goes: the engine is made anew.
            result = QJSValue();
            Reset();
            run.OutOfMemory = true;
            return run;
        }
        if (FStopped) {
            // What the stopped code alone held is given back at once.
            InWorker([&] {
                result = QJSValue();
                FJs->setInterrupted(false);
                FJs->collectGarbage();
            });
            run.Stopped = true;
            return run;
        }
        if (!result.isError())
            return run;
        run.Error = true;
        run.Message = result.toString();
        InWorker([&] { run.Stack = result.property(QStringLiteral("stack")).toString(); });
        return run;
    }

private:
    // Runs f on the script's thread; meanwhile the main thread turns its
    // event loop (member calls of the script arrive through it) and asks
    // StopAsked every 50 ms while the script runs (watch).
    void InWorker(const std::function<void()> &f, bool watch = false)
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &loop, [this] {
            if (FStopped)
                return;
            if (ProcessBytes() - FBaseline > MaxJsMemory)
                FOutOfMemory = true;
            if (FOutOfMemory || FHost.StopAsked()) {
                FStopped = true;
                if (FJs)
                    FJs->setInterrupted(true);
            }
        });
        QMetaObject::invokeMethod(
            FContext,
            [&] {
                f();
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        if (watch)
            poll.start();
        loop.exec();
    }

    void Drop()
    {
        if (!FJs)
            return;
        InWorker([&] {
            delete FBridge;
            FBridge = nullptr;
            delete FJs;
            FJs = nullptr;
        });
    }

    TJsHost &FHost;
    QThread FThread;
    QObject *FContext = nullptr;
    QJSEngine *FJs = nullptr;
    TJsBridge *FBridge = nullptr;
    bool FStopped = false;
    bool FOutOfMemory = false;
    qint64 FBaseline = 0; // what the process held when the engine was made
};

} // namespace

extern "C" Q_DECL_EXPORT TJsCore *TrellinMakeJsCore(TJsHost *host)
{
    return new TJsModuleCore(*host);
}

// The entry point's type is the one the program calls.
[[maybe_unused]] static constexpr TMakeJsCoreEntry CheckedEntry = &TrellinMakeJsCore;

#include "JsModule.moc"
