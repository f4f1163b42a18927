#include "automation/JsEngine.h"

#include "automation/AutoObject.h"
#include "automation/JsCore.h"
#include "platform/ProgramModules.h"

#include <QDir>
#include <QRegularExpression>

#include <unordered_map>
#include <vector>

namespace {

constexpr int Nothing = 0; // the handle of no object

// The page's side of the engine: the automation objects by handle, their
// members run for the engine's process, and its errors placed in the
// page's code.
class TJsEngine : public TScriptEngine, private TJsHost {
public:
    explicit TJsEngine(const QString &program) : FCore(MakeJsCore(*this, program)) {}

    void Reset() override
    {
        FCore->Reset();
        FObjects.clear();
        FHandles.clear();
        FLines.clear();
    }

    void AddObject(const QString &name, TAutoRef object, bool globalMembers) override
    {
        const int h = Keep(object);
        QStringList names;
        if (globalMembers && object)
            for (const TMemberInfo &m : object->Interface().Members)
                if (!names.contains(QLatin1String(m.Name)))
                    names << QLatin1String(m.Name);
        FCore->AddObject(name, h, globalMembers, names);
    }

    bool AddCode(const QString &code) override
    {
        FLines = code.split(QLatin1Char('\n'));
        for (QString &l : FLines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        return Evaluate(code, QStringLiteral("script"));
    }

    bool ExecuteStatement(const QString &statement) override
    {
        return Evaluate(statement, QStringLiteral("statement"));
    }

private:
    int Kind(int h, const QString &name) override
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

    QString TypeName(int h) override
    {
        const TAutoRef o = At(h);
        return o ? QLatin1String(o->Interface().Name) : QString();
    }

    TJsValue Get(int h, const QString &name) override { return Run(h, name, TMemberKind::Get, {}); }

    TJsValue Put(int h, const QString &name, const TJsValue &value) override
    {
        const TJsValue r = Run(h, name, TMemberKind::Put, {ToAuto(value)});
        return r.Kind == TJsValue::TKind::Error ? r : TJsValue();
    }

    // A method, or an indexed property read (as many arguments as its
    // index) or written (one more: the value).
    TJsValue Call(int h, const QString &member, const QList<TJsValue> &list) override
    {
        const TAutoRef o = At(h);
        if (!o)
            return Gone();
        TAutoArgs args;
        for (const TJsValue &v : list)
            args.push_back(ToAuto(v));
        const int n = int(args.size());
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

    TJsValue Item(int h, int i) override
    {
        const TAutoRef o = At(h);
        if (!o)
            return Gone();
        return Run(h, DefaultMember(o->Interface()), TMemberKind::Get, {TAutoVariant(std::int32_t(i))});
    }

    bool StopAsked() override { return ShouldStop && ShouldStop(); }

    bool Evaluate(const QString &text, const QString &file)
    {
        const TJsRun run = FCore->Evaluate(text, file);
        if (run.OutOfMemory) {
            // The engine was made anew, with the named objects and no code.
            if (OnError)
                OnError({-1, 0, QString(), QStringLiteral("Out of memory")});
            return false;
        }
        if (run.Stopped) {
            // An interrupted run tells no place.
            if (OnError)
                OnError({-1, 0, QString(), QStringLiteral("Script stopped")});
            return false;
        }
        if (!run.Error)
            return true;
        Report(run, text);
        return false;
    }

    // The line of the error in the code added: the innermost frame of the
    // error's stack in the code ("Main@file:script:3"; an error raised by a
    // member call names the caller's frame only there). The engine gives no
    // column: the line's first character stands for it. An error of the
    // statement itself has no place in the code: it carries the statement.
    void Report(const TJsRun &run, const QString &text)
    {
        TScriptError e{0, 0, QString(), run.Message};
        static const QRegularExpression frame(QStringLiteral("@file:script:(\\d+)"));
        const QRegularExpressionMatch m = frame.match(run.Stack);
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

    // Objects by handle (from 1), kept for the engine's life: a handle the
    // script holds stays valid, and a new engine made in its place gets the
    // named ones again.
    TAutoRef At(int h) const
    {
        return h >= 1 && h <= int(FObjects.size()) ? FObjects[std::size_t(h - 1)] : TAutoRef();
    }

    // A handle for an object, added on the main thread.
    int Keep(const TAutoRef &o)
    {
        if (!o)
            return Nothing;
        const auto [at, added] = FHandles.try_emplace(o.get(), int(FObjects.size()) + 1);
        if (added)
            FObjects.push_back(o);
        return at->second;
    }

    static QString DefaultMember(const TTypeInfo &type)
    {
        for (const TMemberInfo &m : type.Members)
            if (m.DispId == 0)
                return QLatin1String(m.Name);
        return QStringLiteral("Item");
    }

    static TJsValue Gone() { return {TJsValue::TKind::Error, 0, QStringLiteral("The object is gone")}; }

    TAutoVariant ToAuto(const TJsValue &v) const
    {
        switch (v.Kind) {
        case TJsValue::TKind::Null:
            return TAutoRef();
        case TJsValue::TKind::Bool:
            return v.Number != 0;
        case TJsValue::TKind::Int:
            return std::int32_t(v.Number);
        case TJsValue::TKind::Double:
            return v.Number;
        case TJsValue::TKind::Text:
            return v.Text;
        case TJsValue::TKind::Object:
            return At(int(v.Number));
        case TJsValue::TKind::Undefined:
        case TJsValue::TKind::Error:
            break;
        }
        return {};
    }

    TJsValue ToJs(const TAutoVariant &v)
    {
        using K = TJsValue::TKind;
        if (v.IsObject()) {
            const TAutoRef o = v.ToObject();
            // Held by v and o alone: made for this call.
            const bool kept = o.use_count() > 2 || FHandles.count(o.get()) > 0;
            return {K::Object, double(Keep(o)), o ? QLatin1String(o->Interface().Name) : QString(), kept};
        }
        if (v.IsBool())
            return {K::Bool, v.ToBool() ? 1.0 : 0.0, {}};
        if (v.IsLong())
            return {K::Int, double(v.ToLong()), {}};
        if (v.IsDouble())
            return {K::Double, v.ToDouble(), {}};
        if (v.IsText())
            return {K::Text, 0, v.ToText()};
        return {};
    }

    // The call; a failure becomes the script's exception.
    TJsValue Run(int h, const QString &name, TMemberKind kind, const TAutoArgs &args)
    {
        const TAutoRef o = At(h);
        if (!o)
            return Gone();
        try {
            return ToJs(o->Invoke(name, kind, args));
        } catch (const EAutoError &e) {
            return {TJsValue::TKind::Error, 0, e.Description};
        } catch (const std::exception &e) {
            return {TJsValue::TKind::Error, 0, QString::fromUtf8(e.what())};
        }
    }

    std::unique_ptr<TJsCore> FCore;
    std::vector<TAutoRef> FObjects;
    std::unordered_map<const TAutoObject *, int> FHandles; // of FObjects, which keep their objects
    QStringList FLines;
};

} // namespace

std::unique_ptr<TScriptEngine> MakeJsEngine()
{
    // By its full path in the program folder, never through a search path.
    return std::make_unique<TJsEngine>(QDir(ModuleFolder()).absoluteFilePath(QStringLiteral("trellin_js")));
}
