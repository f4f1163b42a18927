#include "automation/JsEngine.h"

#include "automation/AutoObject.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJSEngine>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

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

constexpr int Nothing = 0; // the handle of no object

// Runs on the script's thread; every automation call it makes runs on the
// main thread, where the objects live, while the script's thread waits.
class TJsBridge : public QObject {
    Q_OBJECT
public:
    explicit TJsBridge(QJSEngine &js) : FJs(js) {}

    QJSValue Wrap;
    QJSValue Expose;
    // Objects by handle (from 1). Only the main thread adds to it, and only
    // while this thread waits, so neither reads it while the other writes.
    std::vector<TAutoRef> Objects;

    // 0 no such member, 1 a property read and written without an index, 2 a
    // function (a method or an indexed property).
    Q_INVOKABLE int kind(int h, const QString &name) const
    {
        const TAutoRef o = At(h);
        if (!o)
            return 0;
        const TTypeInfo &type = o->Interface();
        if (FindMember(type, name, TMemberKind::Method))
            return 2;
        if (const TMemberInfo *g = FindMember(type, name, TMemberKind::Get))
            return g->ArgCount() == 0 ? 1 : 2;
        if (const TMemberInfo *p = FindMember(type, name, TMemberKind::Put))
            return p->ArgCount() == 1 ? 1 : 2;
        return 0;
    }

    Q_INVOKABLE QString typeName(int h) const
    {
        const TAutoRef o = At(h);
        return o ? QLatin1String(o->Interface().Name) : QString();
    }

    Q_INVOKABLE QJSValue get(int h, const QString &name) { return Run(h, name, TMemberKind::Get, {}); }

    Q_INVOKABLE void put(int h, const QString &name, const QJSValue &value)
    {
        TAutoArgs args;
        if (!ToAuto(value, args))
            return;
        Run(h, name, TMemberKind::Put, args);
    }

    // A method, or an indexed property read (as many arguments as its
    // index) or written (one more: the value). The empty name is the
    // object's default member.
    Q_INVOKABLE QJSValue call(int h, const QString &member, const QJSValue &list)
    {
        const TAutoRef o = At(h);
        if (!o)
            return Fail(QStringLiteral("The object is gone"));
        TAutoArgs args;
        const int n = list.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < n; ++i)
            if (!ToAuto(list.property(quint32(i)), args))
                return {};
        const TTypeInfo &type = o->Interface();
        const QString name = member.isEmpty() ? DefaultMember(type) : member;
        if (FindMember(type, name, TMemberKind::Method))
            return Run(h, name, TMemberKind::Method, args);
        const TMemberInfo *put = FindMember(type, name, TMemberKind::Put);
        if (put && put->ArgCount() == n && !(FindMember(type, name, TMemberKind::Get) &&
                                             FindMember(type, name, TMemberKind::Get)->ArgCount() == n))
            return Run(h, name, TMemberKind::Put, args);
        return Run(h, name, TMemberKind::Get, args);
    }

    Q_INVOKABLE int count(int h)
    {
        const QJSValue n = get(h, QStringLiteral("Count"));
        return n.isNumber() ? n.toInt() : 0;
    }

    Q_INVOKABLE QJSValue item(int h, int i)
    {
        const TAutoRef o = At(h);
        if (!o)
            return Fail(QStringLiteral("The object is gone"));
        return Run(h, DefaultMember(o->Interface()), TMemberKind::Get, {TAutoVariant(std::int32_t(i))});
    }

    QJSValue ToJs(const TAutoVariant &v, int handle)
    {
        if (v.IsObject())
            return handle == Nothing ? QJSValue(QJSValue::NullValue) : Wrap.call({QJSValue(handle)});
        if (v.IsBool())
            return QJSValue(v.ToBool());
        if (v.IsLong())
            return QJSValue(int(v.ToLong()));
        if (v.IsDouble())
            return QJSValue(v.ToDouble());
        if (v.IsText())
            return QJSValue(v.ToText());
        return QJSValue(QJSValue::UndefinedValue);
    }

    // A handle for an object, added on the main thread.
    int Keep(const TAutoRef &o)
    {
        if (!o)
            return Nothing;
        for (std::size_t i = 0; i < Objects.size(); ++i)
            if (Objects[i] == o)
                return int(i) + 1;
        Objects.push_back(o);
        return int(Objects.size());
    }

private:
    TAutoRef At(int h) const
    {
        return h >= 1 && h <= int(Objects.size()) ? Objects[std::size_t(h - 1)] : TAutoRef();
    }

    static QString DefaultMember(const TTypeInfo &type)
    {
        for (const TMemberInfo &m : type.Members)
            if (m.DispId == 0)
                return QLatin1String(m.Name);
        return QStringLiteral("Item");
    }

    QJSValue Fail(const QString &why)
    {
        FJs.throwError(why);
        return {};
    }

    bool ToAuto(const QJSValue &v, TAutoArgs &args)
    {
        if (v.isUndefined())
            args.emplace_back();
        else if (v.isNull())
            args.emplace_back(TAutoRef());
        else if (v.isBool())
            args.emplace_back(v.toBool());
        else if (v.isNumber()) {
            const double d = v.toNumber();
            const bool whole = std::isfinite(d) && d == std::floor(d) &&
                               std::abs(d) <= double(std::numeric_limits<std::int32_t>::max());
            args.push_back(whole ? TAutoVariant(std::int32_t(d)) : TAutoVariant(d));
        } else if (v.isString())
            args.emplace_back(v.toString());
        else if (const QJSValue h = v.property(QStringLiteral("__trellinHandle")); h.isNumber()) {
            args.emplace_back(At(h.toInt()));
        } else if (v.isCallable() || v.isObject()) {
            Fail(QStringLiteral("Type mismatch: not an object of the program"));
            return false;
        } else
            args.emplace_back(v.toString());
        return true;
    }

    // The call on the main thread; a failure becomes the script's exception.
    QJSValue Run(int h, const QString &name, TMemberKind kind, const TAutoArgs &args)
    {
        const TAutoRef o = At(h);
        if (!o)
            return Fail(QStringLiteral("The object is gone"));
        TAutoVariant result;
        int handle = Nothing;
        QString error;
        const auto call = [&] {
            try {
                result = o->Invoke(name, kind, args);
                if (result.IsObject())
                    handle = Keep(result.ToObject());
            } catch (const EAutoError &e) {
                error = e.Description;
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        };
        if (QThread::currentThread() == qApp->thread())
            call();
        else
            QMetaObject::invokeMethod(qApp, call, Qt::BlockingQueuedConnection);
        if (!error.isEmpty())
            return Fail(error);
        return ToJs(result, handle);
    }

    QJSEngine &FJs;
};

class TJsEngine : public TScriptEngine {
public:
    TJsEngine()
    {
        FThread.setObjectName(QStringLiteral("JavaScript"));
        FThread.start();
        FContext = new QObject;
        FContext->moveToThread(&FThread);
        QObject::connect(&FThread, &QThread::finished, FContext, &QObject::deleteLater);
        Reset();
    }

    ~TJsEngine() override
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
            FBridge = new TJsBridge(*FJs);
            QJSEngine::setObjectOwnership(FBridge, QJSEngine::CppOwnership);
            const QJSValue helpers =
                FJs->evaluate(QString::fromUtf8(WrapperSource)).call({FJs->newQObject(FBridge), FJs->globalObject()});
            FBridge->Wrap = helpers.property(QStringLiteral("wrap"));
            FBridge->Expose = helpers.property(QStringLiteral("expose"));
        });
        FLines.clear();
    }

    void AddObject(const QString &name, TAutoRef object, bool globalMembers) override
    {
        const int h = FBridge->Keep(object);
        QStringList names;
        if (globalMembers && object)
            for (const TMemberInfo &m : object->Interface().Members)
                if (!names.contains(QLatin1String(m.Name)))
                    names << QLatin1String(m.Name);
        InWorker([&] {
            const QJSValue o = globalMembers ? FBridge->Expose.call({QJSValue(h), FJs->toScriptValue(names)})
                                             : FBridge->Wrap.call({QJSValue(h)});
            FJs->globalObject().setProperty(name, o);
        });
    }

    bool AddCode(const QString &code) override
    {
        FLines = code.split(QLatin1Char('\n'));
        for (QString &l : FLines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        return Evaluate(code, CodeFile);
    }

    bool ExecuteStatement(const QString &statement) override
    {
        return Evaluate(statement, StatementFile);
    }

private:
    static constexpr const char *CodeFile = "script";
    static constexpr const char *StatementFile = "statement";

    bool Evaluate(const QString &text, const char *file)
    {
        FStopped = false;
        QJSValue result;
        InWorker(
            [&] {
                FJs->setInterrupted(false);
                result = FJs->evaluate(text, QLatin1String(file), 1);
            },
            true);
        if (FStopped) {
            InWorker([&] { FJs->setInterrupted(false); });
            // An interrupted run tells no place.
            if (OnError)
                OnError({-1, 0, QString(), QStringLiteral("Script stopped")});
            return false;
        }
        if (!result.isError())
            return true;
        Report({0, 0, QString(), result.toString()}, result, text);
        return false;
    }

    // The line of the error in the code added: the innermost frame of the
    // error's stack in the code ("Main@file:script:3"; an error raised by a
    // member call names the caller's frame only there). The engine gives no
    // column: the line's first character stands for it. An error of the
    // statement itself has no place in the code: it carries the statement.
    void Report(TScriptError e, const QJSValue &error, const QString &text)
    {
        QString stack;
        InWorker([&] {
            if (error.isError())
                stack = error.property(QStringLiteral("stack")).toString();
        });
        static const QRegularExpression frame(QStringLiteral("@file:script:(\\d+)"));
        const QRegularExpressionMatch m = frame.match(stack);
        const int line = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (line >= 1 && line <= FLines.size()) {
            e.Line = line - 1;
            e.SourceText = FLines[line - 1];
        } else {
            e.Line = -1;
            e.SourceText = text.section(QLatin1Char('\n'), 0, 0);
        }
        const qsizetype first = e.SourceText.indexOf(QRegularExpression(QStringLiteral("\\S")));
        e.Column = int(std::max<qsizetype>(first, 0));
        if (OnError)
            OnError(e);
    }

    // Runs f on the script's thread; meanwhile the main thread turns its
    // event loop (member calls of the script arrive through it) and asks
    // ShouldStop every 50 ms while the script runs (watch).
    void InWorker(const std::function<void()> &f, bool watch = false)
    {
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, &loop, [this] {
            if (!FStopped && ShouldStop && ShouldStop()) {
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
        std::vector<TAutoRef> objects;
        InWorker([&] {
            objects.swap(FBridge->Objects);
            delete FBridge;
            FBridge = nullptr;
            delete FJs;
            FJs = nullptr;
        });
        // Released here, on the main thread, where their pages live.
        objects.clear();
    }

    QThread FThread;
    QObject *FContext = nullptr;
    QJSEngine *FJs = nullptr;
    TJsBridge *FBridge = nullptr;
    QStringList FLines;
    bool FStopped = false;
};

} // namespace

std::unique_ptr<TScriptEngine> MakeJsEngine()
{
    return std::make_unique<TJsEngine>();
}

#include "JsEngine.moc"
