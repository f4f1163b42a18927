#pragma once
// One running instance per user and settings folder: a later start hands its
// command line to the running one over a local socket that only the same
// user can reach, and ends.

#include <QObject>
#include <functional>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // key tells instances apart (the settings folder); the channel's name is made from it and the user.
    explicit TSingleInstance(const QString &key, QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Hands the argument (empty: only "come to the front") to a running
    // instance; true when one is running and took it.
    bool SendToRunning(const QString &argument, int timeoutMs = 5000);
    // Becomes the running instance; raises ETrellinError when the channel cannot be opened.
    void Listen();
    // Called with each argument a later start hands over.
    std::function<void(const QString &argument)> OnHandOff;
    const QString &ServerName() const { return FName; }

private:
    void Accept();

    QString FName;
    QLocalServer *FServer = nullptr;
};
