// The program's side of the JavaScript process (automation/JsCore.h): it
// starts "trellin_js", sends it the objects and the code, answers its
// member calls on the main thread, and turns the main thread's event loop
// while it waits, asking the host every 50 ms whether to stop.
#include "automation/AutoTypes.h"
#include "automation/JsCore.h"
#include "automation/JsWire.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// How long a run asked to stop may take to heed it before its process is
// ended: an engine's own long call (a sort, a fill) never looks.
constexpr int StopGraceMs = 400;

class TJsProcess final : public TJsCore {
public:
    TJsProcess(TJsHost &host, const QString &path) : FHost(host), FPath(path) { Start(); }

    ~TJsProcess() override { End(); }

    void Reset() override
    {
        FObjects.clear();
        Restart();
    }

    void AddObject(const QString &name, int handle, bool globalMembers, const QStringList &members) override
    {
        FObjects.push_back({name, handle, globalMembers, members});
        SendObject(FObjects.back());
    }

    TJsRun Evaluate(const QString &text, const QString &file) override
    {
        TJsRun run;
        if ((!FProcess || FExit != TExit::Running) && !TryRestart(run))
            return run;
        FResult.reset();
        FStopSent = false;
        Send(JsFrame(TJsMessage::Evaluate, [&](QDataStream &s) { s << text << file; }));
        Await([this] { return FResult.has_value(); }, true);
        if (FResult && !FStopSent && !FResult->OutOfMemory)
            return *FResult;
        if (FResult && FStopSent) {
            run.Stopped = true;
            return run;
        }
        // The bound was reached, or the process ended: by Stop, by the
        // bound, by a fault of its own, or with the program's own loop. A
        // new engine takes its place, with the objects: so what the script
        // held is given back at once.
        if ((FResult && FResult->OutOfMemory) || FExit == TExit::OutOfMemory)
            run.OutOfMemory = true;
        else if (FStopSent || FExit == TExit::Running)
            run.Stopped = true;
        else {
            run.Error = true;
            run.Message = QStringLiteral("The JavaScript engine failed: ") + FExitText;
        }
        TJsRun restarted;
        if (!TryRestart(restarted))
            return restarted;
        return run;
    }

private:
    struct TObject {
        QString Name;
        int Handle;
        bool Global;
        QStringList Members;
    };
    enum class TExit { Running, OutOfMemory, Other };

    void Start()
    {
        FProcess = std::make_unique<QProcess>();
        FProcess->setProgram(FPath);
        // Its warnings reach the program's standard error; its output is
        // the channel.
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FExit = TExit::Running;
        FExitText.clear();
        FInput.clear();
        QObject::connect(FProcess.get(), &QProcess::readyReadStandardOutput, [this] { Read(); });
        QObject::connect(FProcess.get(), &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            Ended(status == QProcess::NormalExit && code == JsOutOfMemoryExit
                      ? TExit::OutOfMemory
                      : TExit::Other,
                  status == QProcess::NormalExit ? QStringLiteral("it ended with code %1").arg(code)
                                                 : QStringLiteral("it crashed"));
        });
        FProcess->start(QIODevice::ReadWrite);
        if (!FProcess->waitForStarted(10000)) {
            const QString why = FProcess->errorString();
            FProcess->disconnect();
            FProcess.reset();
            throw EAutoError(hrClassNotRegistered,
                             QStringLiteral("JavaScript engine not available: %1: %2").arg(FPath, why));
        }
        for (const TObject &o : FObjects)
            SendObject(o);
    }

    void Restart()
    {
        End();
        Start();
    }

    // A run's engine made anew; false, with the reason as the run's error,
    // when its process cannot be started.
    bool TryRestart(TJsRun &run)
    {
        try {
            Restart();
            return true;
        } catch (const EAutoError &e) {
            run = {};
            run.Error = true;
            run.Message = e.Description;
            return false;
        }
    }

    void End()
    {
        if (!FProcess)
            return;
        FProcess->disconnect();
        FProcess->kill();
        FProcess->waitForFinished(5000);
        FProcess.reset();
        FResult.reset();
    }

    void Ended(TExit exit, const QString &why)
    {
        if (FExit == TExit::Running) {
            FExit = exit;
            FExitText = why;
        }
        if (FLoop)
            FLoop->quit();
    }

    void SendObject(const TObject &o)
    {
        FDone = false;
        Send(JsFrame(TJsMessage::AddObject,
                     [&](QDataStream &s) { s << o.Name << qint32(o.Handle) << o.Global << o.Members; }));
        Await([this] { return FDone; }, false);
    }

    void Send(const QByteArray &frame)
    {
        if (FProcess && FExit == TExit::Running)
            FProcess->write(frame);
    }

    // Turns the event loop until done holds or the process has ended;
    // watching, asks the host on a clock whether to stop, and ends the
    // process when a stop is not heeded in time.
    void Await(const std::function<bool()> &done, bool watch)
    {
        if (done() || FExit != TExit::Running)
            return;
        QEventLoop loop;
        QEventLoop *outer = FLoop;
        FLoop = &loop;
        std::function<bool()> outerTest = std::exchange(FDoneTest, done);
        const auto restore = qScopeGuard([&] {
            FLoop = outer;
            FDoneTest = std::move(outerTest);
        });
        QTimer poll;
        QElapsedTimer sinceStop;
        if (watch) {
            poll.setInterval(50);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (FInCall || FExit != TExit::Running)
                    return;
                if (!FStopSent) {
                    if (FHost.StopAsked()) {
                        FStopSent = true;
                        sinceStop.start();
                        Send(JsFrame(TJsMessage::Interrupt));
                    }
                } else if (sinceStop.elapsed() > StopGraceMs) {
                    FProcess->kill();
                }
            });
            poll.start();
        }
        loop.exec();
    }

    void Read()
    {
        FInput += FProcess->readAllStandardOutput();
        // A member call may turn the event loop: its answer comes first, and
        // the frames after it are taken in order when it is done.
        if (FInCall)
            return;
        for (;;) {
            const qsizetype size = JsFrameSize(FInput);
            if (size == 0)
                break;
            if (size < 0) {
                Fail(QStringLiteral("it sent what is no message"));
                return;
            }
            const QByteArray frame = FInput.mid(sizeof(quint32), size - qsizetype(sizeof(quint32)));
            FInput.remove(0, size);
            Dispatch(frame);
            if (!FProcess)
                return;
        }
        if (FLoop && FDoneTest && FDoneTest())
            FLoop->quit();
    }

    void Fail(const QString &why)
    {
        Ended(TExit::Other, why);
        FProcess->kill();
    }

    void Dispatch(const QByteArray &frame)
    {
        QDataStream s(frame);
        quint8 kind = 0;
        s >> kind;
        switch (TJsMessage(kind)) {
        case TJsMessage::Done:
            FDone = true;
            return;
        case TJsMessage::Result: {
            TJsRun run;
            s >> run;
            FResult = run;
            return;
        }
        case TJsMessage::Call: {
            quint8 what = 0;
            qint32 handle = 0;
            QString name;
            QList<TJsValue> args;
            s >> what >> handle >> name >> args;
            FInCall = true;
            const TJsValue answer = Answer(TJsCallKind(what), handle, name, args);
            FInCall = false;
            Send(JsFrame(TJsMessage::Answer, [&](QDataStream &out) { out << answer; }));
            return;
        }
        default:
            Fail(QStringLiteral("it sent what is no message"));
        }
    }

    TJsValue Answer(TJsCallKind what, int handle, const QString &name, const QList<TJsValue> &args)
    {
        switch (what) {
        case TJsCallKind::Kind:
            return {TJsValue::TKind::Int, double(FHost.Kind(handle, name)), {}};
        case TJsCallKind::TypeName:
            return {TJsValue::TKind::Text, 0, FHost.TypeName(handle)};
        case TJsCallKind::Get:
            return FHost.Get(handle, name);
        case TJsCallKind::Put:
            return FHost.Put(handle, name, args.value(0));
        case TJsCallKind::Call:
            return FHost.Call(handle, name, args);
        case TJsCallKind::Item:
            return FHost.Item(handle, int(args.value(0).Number));
        }
        return {TJsValue::TKind::Error, 0, QStringLiteral("Unknown request of the engine")};
    }

    TJsHost &FHost;
    const QString FPath;
    std::unique_ptr<QProcess> FProcess;
    std::vector<TObject> FObjects; // added since the last Reset
    QByteArray FInput;
    QEventLoop *FLoop = nullptr;
    std::function<bool()> FDoneTest;
    std::optional<TJsRun> FResult;
    bool FDone = false;
    bool FInCall = false;
    bool FStopSent = false;
    TExit FExit = TExit::Running;
    QString FExitText;
};

} // namespace

std::unique_ptr<TJsCore> MakeJsCore(TJsHost &host, const QString &path)
{
    return std::make_unique<TJsProcess>(host, path);
}
