#pragma once
// Whether a LAN instrument or adapter is there: one ICMP echo through an
// unprivileged datagram socket, or, where the system does not allow those to
// this user, a TCP connection attempt (an answer of any kind, even a refusal,
// shows the host is up). No command line is ever run.

#include <QString>

// The host's first IPv4 address as text; false when the name cannot be resolved.
bool ResolveHostAddress(const QString &host, QString &address);

// True when the host answered within timeoutMs. probePort is the TCP port
// tried when ICMP is not available. Never raises.
bool PingHost(const QString &host, int timeoutMs = 500, int probePort = 80);
