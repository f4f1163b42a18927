#pragma once
// One running instance per user and settings folder: a later start hands its
// command line to the running one over a local socket and ends. The socket
// lives in the settings folder, which belongs to the user alone, and each
// end checks that the other runs as the same user (SO_PEERCRED), so no other
// user can listen for the file names or answer in the program's place.
// Plain Unix sockets watched by the event loop: the channel opens at every
// start, and a network module would cost each start its loading.

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // folder holds the channel: the settings folder, which tells instances
    // apart and which only its owner may write into.
    explicit TSingleInstance(const QString &folder, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Hands the argument (empty: only "come to the front") to a running
    // instance of the same user; true when one is running and took it.
    bool SendToRunning(const QString &argument, int timeoutMs = 5000);
    // Becomes the running instance; raises ETrellinError when the channel
    // cannot be opened (also when the folder is not the user's own).
    void Listen();
    // Takes each argument a later start of the same user hands over; those
    // that came before it was set (while the window was being made) are
    // handed to it at once, in order.
    void SetOnHandOff(std::function<void(const QString &argument)> handler);
    // What was handed over while there was no handler yet, in order.
    const QStringList &HeldBack() const { return FEarly; }
    const QString &ServerName() const { return FName; }
    // Stops serving: the channel and its file go, so a later start opens a
    // window of its own. Also done as the object goes.
    void Close();

private:
    std::function<void(const QString &argument)> FOnHandOff;
    QStringList FEarly; // handed over before there was a handler
    // A later start's connection while its message comes in.
    struct TPeer {
        int Fd = -1;
        QByteArray Received;
        std::unique_ptr<QSocketNotifier> Notifier;
    };
    // Why no channel may be opened in the folder; empty when one may.
    QString ChannelProblem() const;
    void Accept();
    // Reads what the peer sent; true when it is done with (answered, or dropped).
    bool Receive(TPeer &peer);
    void Drop(TPeer *peer);

    QString FFolder;
    QString FName;
    int FListener = -1;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::vector<std::unique_ptr<TPeer>> FPeers;
};
