// Who is at the other end of a loopback connection: on Linux the kernel lists every TCP socket
// with its owner's uid in /proc/net/tcp and /proc/net/tcp6, and the peer's own socket is the line
// whose local end is the peer's address and whose remote end is ours.
#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <optional>
#include <vector>

namespace httpserver {

// The uid on the line of table (the text of /proc/net/tcp or /proc/net/tcp6, header line
// included) whose local end is local:localPort and whose remote end is remote:remotePort;
// nullopt when no line matches. Addresses are matched as the kernel writes them: an IPv4
// address in the 8-digit form, or (when the table is IPv6, wide) in the 32-digit form, an IPv4
// address then written as its IPv4-mapped IPv6 address. Never throws.
std::optional<uint> socketOwnerIn(const QByteArray& table, bool wide, const QHostAddress& local,
                                  quint16 localPort, const QHostAddress& remote,
                                  quint16 remotePort);

// The uid owning the peer's end of a connection whose peer is peer:peerPort and whose own end
// is us:usPort, read from the kernel's tables; nullopt where the system cannot tell (not Linux,
// a peer that is not a loopback address, or no matching line, e.g. the peer already closed).
std::optional<uint> loopbackPeerOwner(const QHostAddress& peer, quint16 peerPort,
                                      const QHostAddress& us, quint16 usPort);

// loopbackPeerOwner for several connections, each a pair of (peer, peer port, own end, own port),
// with the kernel's tables read once for all of them: a burst of connections costs one reading.
struct LoopbackConnection {
    QHostAddress peer;
    quint16 peerPort = 0;
    QHostAddress us;
    quint16 usPort = 0;
};
std::vector<std::optional<uint>> loopbackPeerOwners(const std::vector<LoopbackConnection>& connections);

// Tests stand in for the kernel's tables: while a lookup is set, it alone answers whose each peer
// is (peer address and port). nullptr reads the tables again.
using PeerOwnerLookup = std::optional<uint> (*)(const QHostAddress& peer, quint16 peerPort);
void setPeerOwnerLookup(PeerOwnerLookup lookup);

} // namespace httpserver
