#pragma once
// Transports of the simulators, each on its own thread with a bounded run
// time: a TCP server on 127.0.0.1 with a port the system picks, and a
// pseudo-terminal pair whose slave side a program opens as a serial port.

#include "SimInstrument.h"

#include <atomic>
#include <string>
#include <thread>

class TSimTcpServer {
public:
    // Serves one client at a time (a new connection replaces the old) until
    // Stop or until lifetimeMs have passed; closes the client's connection
    // when the handler hangs up. Port 0 lets the system pick one.
    explicit TSimTcpServer(ISimLineHandler &handler, int lifetimeMs = 60000, int port = 0);
    ~TSimTcpServer();
    TSimTcpServer(const TSimTcpServer &) = delete;
    TSimTcpServer &operator=(const TSimTcpServer &) = delete;

    int Port() const { return FPort; }
    // Connections accepted so far.
    int Connections() const { return FConnections; }
    void Stop();

private:
    void Run(int lifetimeMs);

    ISimLineHandler &FHandler;
    int FListen = -1;
    int FPort = 0;
    std::atomic<int> FConnections{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

class TSimPty {
public:
    explicit TSimPty(ISimLineHandler &handler, int lifetimeMs = 60000);
    ~TSimPty();
    TSimPty(const TSimPty &) = delete;
    TSimPty &operator=(const TSimPty &) = delete;

    // The device a program opens ("/dev/pts/N").
    std::string SlavePath() const { return FSlavePath; }
    // Bytes sent to the program without being asked.
    void Send(const std::string &bytes);
    void Stop();

private:
    void Run(int lifetimeMs);

    ISimLineHandler &FHandler;
    int FMaster = -1;
    int FSlave = -1; // held open so the program's closing never hangs the pair up
    std::string FSlavePath;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};
