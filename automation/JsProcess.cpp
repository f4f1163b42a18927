// The program's side of the JavaScript process (automation/JsCore.h): it
// starts "trellin_js", sends it the objects and the code, and answers its
// member calls on the main thread. While it waits it reads the channel
// itself (automation/JsWire.h), so a call is answered the moment it comes,
// and turns the event loop every TurnMs (the host's StopAsked pumps its
// events), not at each call: a call through the event loop cost a hundred
// times what the call itself does.
#include "automation/AutoTypes.h"
#include "automation/JsCore.h"
#include "automation/JsWire.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a run asked to stop may take to heed it before its process is
// ended: an engine's own long call (a sort, a fill) never looks.
constexpr int StopGraceMs = 400;
// How often the event loop turns while the engine runs.
constexpr int TurnMs = 40;

// A descriptor closed with its owner.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    ~TFd() { Close(); }
    int Get() const { return FFd; }
    void Reset(int fd)
    {
        Close();
        FFd = fd;
    }
    void Close()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd = -1;
};

// A connected pair; the child's end is at descriptor 10 or above, so that
// placing it at JsChannelFd or JsInterruptFd never closes the other.
bool SocketPair(TFd &mine, TFd &theirs)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return false;
    mine.Reset(fds[0]);
    theirs.Reset(::fcntl(fds[1], F_DUPFD_CLOEXEC, 10));
    ::close(fds[1]);
    return theirs.Get() >= 0;
}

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
        ++FRun;
        Send(JsFrame(TJsMessage::Evaluate, [&](TJsOut &s) { s << text << file << FRun; }));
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
        TFd channel, interrupts, memory;
        if (!SocketPair(FSocket, channel) || !SocketPair(FInterrupts, interrupts))
            throw EAutoError(hrClassNotRegistered, QStringLiteral("JavaScript engine not available: %1: %2")
                                                       .arg(FPath, QString::fromLocal8Bit(std::strerror(errno))));
        memory.Reset(TJsChannel::NewMemory());
        if (memory.Get() >= 0)
            memory.Reset(::fcntl(memory.Get(), F_DUPFD_CLOEXEC, 10));
        if (memory.Get() >= 0)
            FChannel = std::make_unique<TJsChannel>(TJsChannel::TSide::Program, memory.Get(), FSocket.Get());
        if (!FChannel || !FChannel->Mapped())
            throw EAutoError(hrClassNotRegistered, QStringLiteral("JavaScript engine not available: %1: %2")
                                                       .arg(FPath, QString::fromLocal8Bit(std::strerror(errno))));
        FProcess = std::make_unique<QProcess>();
        FProcess->setProgram(FPath);
        // Its warnings reach the program's standard error; the channel is
        // the pair's other end.
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess->setStandardInputFile(QProcess::nullDevice());
        FProcess->setStandardOutputFile(QProcess::nullDevice());
        FProcess->setChildProcessModifier([c = channel.Get(), i = interrupts.Get(), m = memory.Get()] {
            // Between fork and exec: the descriptors in their places, open
            // across the exec (dup2 clears close-on-exec).
            ::dup2(c, JsChannelFd);
            ::dup2(i, JsInterruptFd);
            ::dup2(m, JsMemoryFd);
        });
        FExit = TExit::Running;
        FExitText.clear();
        QObject::connect(FProcess.get(), &QProcess::finished, [this](int code, QProcess::ExitStatus status) {
            Ended(status == QProcess::NormalExit && code == JsOutOfMemoryExit ? TExit::OutOfMemory : TExit::Other,
                  status == QProcess::NormalExit ? QStringLiteral("it ended with code %1").arg(code)
                                                 : QStringLiteral("it crashed"));
        });
        FProcess->start(QIODevice::ReadOnly);
        if (!FProcess->waitForStarted(10000)) {
            const QString why = FProcess->errorString();
            FProcess->disconnect();
            FProcess.reset();
            FChannel.reset();
            FSocket.Close();
            FInterrupts.Close();
            throw EAutoError(hrClassNotRegistered,
                             QStringLiteral("JavaScript engine not available: %1: %2").arg(FPath, why));
        }
        // Only the process holds its ends now: its channel reads as closed
        // the moment it ends.
        channel.Close();
        interrupts.Close();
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
        if (FProcess) {
            FProcess->disconnect();
            FProcess->kill();
            FProcess->waitForFinished(5000);
            FProcess.reset();
        }
        FChannel.reset();
        FSocket.Close();
        FInterrupts.Close();
        FResult.reset();
    }

    void Ended(TExit exit, const QString &why)
    {
        if (FExit == TExit::Running) {
            FExit = exit;
            FExitText = why;
        }
    }

    void SendObject(const TObject &o)
    {
        FDone = false;
        Send(JsFrame(TJsMessage::AddObject,
                     [&](TJsOut &s) { s << o.Name << qint32(o.Handle) << o.Global << o.Members; }));
        Await([this] { return FDone; }, false);
    }

    // The whole frame, or nothing when the process has gone (its channel
    // then reads as gone).
    void Send(const QByteArray &frame)
    {
        if (FExit == TExit::Running && FChannel)
            FChannel->Send(frame);
    }

    void SendInterrupt()
    {
        const qint32 run = FRun;
        while (::send(FInterrupts.Get(), &run, sizeof run, MSG_NOSIGNAL) < 0 && errno == EINTR) {
        }
    }

    // Answers the engine until done holds or the process has ended;
    // watching, asks the host at each turn whether to stop, and ends the
    // process when a stop is not heeded in time.
    template <class F> void Await(F done, bool watch)
    {
        QElapsedTimer turn, sinceStop;
        turn.start();
        while (!done() && FExit == TExit::Running) {
            const qint64 left = TurnMs - turn.elapsed();
            if (left > 0) {
                Receive(int(left));
                continue;
            }
            turn.restart();
            if (!watch)
                continue;
            QCoreApplication::processEvents();
            if (!FStopSent) {
                if (FHost.StopAsked()) {
                    FStopSent = true;
                    sinceStop.start();
                    SendInterrupt();
                }
            } else if (sinceStop.elapsed() > StopGraceMs && FProcess) {
                FProcess->kill();
            }
        }
    }

    // Answers what comes within ms.
    void Receive(int ms)
    {
        QByteArray frame;
        switch (FChannel->Receive(frame, ms)) {
        case TJsChannel::TReceived::Frame:
            Dispatch(frame);
            return;
        case TJsChannel::TReceived::Gone:
            Gone();
            return;
        case TJsChannel::TReceived::Timeout:
            return;
        }
    }

    // The channel closed: the process has ended, or is ending.
    void Gone()
    {
        if (FProcess && !FProcess->waitForFinished(10000))
            FProcess->kill();
        if (FProcess)
            FProcess->waitForFinished(5000);
        Ended(TExit::Other, QStringLiteral("it closed its channel"));
    }

    void Fail(const QString &why)
    {
        Ended(TExit::Other, why);
        if (FProcess)
            FProcess->kill();
    }

    void Dispatch(const QByteArray &frame)
    {
        TJsIn s(frame);
        quint8 kind = 0;
        s >> kind;
        switch (TJsMessage(kind)) {
        case TJsMessage::Done:
            FDone = true;
            return;
        case TJsMessage::Result: {
            TJsRun run;
            s >> run;
            if (!s.Ok())
                break;
            FResult = run;
            return;
        }
        case TJsMessage::Call: {
            quint8 what = 0;
            qint32 handle = 0;
            QString name;
            QList<TJsValue> args;
            s >> what >> handle >> name >> args;
            if (!s.Ok())
                break;
            const TJsValue answer = Answer(TJsCallKind(what), handle, name, args);
            Send(JsFrame(TJsMessage::Answer, [&](TJsOut &out) { out << answer; }));
            return;
        }
        default:
            break;
        }
        Fail(QStringLiteral("it sent what is no message"));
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
    TFd FSocket;     // the engine's JsChannelFd
    TFd FInterrupts; // the engine's JsInterruptFd
    std::unique_ptr<TJsChannel> FChannel;
    std::vector<TObject> FObjects; // added since the last Reset
    std::optional<TJsRun> FResult;
    qint32 FRun = 0; // the last run sent
    bool FDone = false;
    bool FStopSent = false;
    TExit FExit = TExit::Running;
    QString FExitText;
};

} // namespace

std::unique_ptr<TJsCore> MakeJsCore(TJsHost &host, const QString &path)
{
    return std::make_unique<TJsProcess>(host, path);
}
