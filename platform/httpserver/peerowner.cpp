#include "peerowner.h"

#include <QFile>

#include <atomic>

#include <cstring>

namespace httpserver {

namespace {

// An IPv4-mapped IPv6 address as the IPv4 address it carries; others unchanged.
QHostAddress plain(const QHostAddress& address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

// The address and port as a line of the kernel's table writes them: the address's bytes in
// network order, read as 32-bit words of the machine and each printed as 8 hex digits; then
// ":" and the port as 4 hex digits. Empty when the address does not fit the table.
QByteArray kernelEndpoint(const QHostAddress& address, quint16 port, bool wide) {
    quint8 bytes[16] = {};
    int size = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        const quint32 v4 = address.toIPv4Address();
        quint8* at = wide ? bytes + 12 : bytes;
        if (wide)
            bytes[10] = bytes[11] = 0xff;
        at[0] = static_cast<quint8>(v4 >> 24);
        at[1] = static_cast<quint8>(v4 >> 16);
        at[2] = static_cast<quint8>(v4 >> 8);
        at[3] = static_cast<quint8>(v4);
        size = wide ? 16 : 4;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol && wide) {
        const Q_IPV6ADDR v6 = address.toIPv6Address();
        std::memcpy(bytes, v6.c, 16);
        size = 16;
    } else {
        return {};
    }
    QByteArray text;
    for (int i = 0; i < size; i += 4) {
        quint32 word = 0;
        std::memcpy(&word, bytes + i, 4);
        text += QByteArray::number(word, 16).rightJustified(8, '0');
    }
    text += ':' + QByteArray::number(port, 16).rightJustified(4, '0');
    return text.toUpper();
}

} // namespace

std::optional<uint> socketOwnerIn(const QByteArray& table, bool wide, const QHostAddress& local,
                                  quint16 localPort, const QHostAddress& remote,
                                  quint16 remotePort) {
    const QByteArray localText = kernelEndpoint(plain(local), localPort, wide);
    const QByteArray remoteText = kernelEndpoint(plain(remote), remotePort, wide);
    if (localText.isEmpty() || remoteText.isEmpty())
        return std::nullopt;
    // "sl local_address rem_address st tx:rx tr:when retrnsmt uid ..."
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields[1].toUpper() != localText ||
            fields[2].toUpper() != remoteText)
            continue;
        bool ok = false;
        const uint uid = fields[7].toUInt(&ok);
        if (ok)
            return uid;
    }
    return std::nullopt;
}

namespace {
std::atomic<PeerOwnerLookup> g_lookup{nullptr};
} // namespace

void setPeerOwnerLookup(PeerOwnerLookup lookup) { g_lookup = lookup; }

std::vector<std::optional<uint>> loopbackPeerOwners(const std::vector<LoopbackConnection>& connections) {
    std::vector<std::optional<uint>> owners(connections.size());
    if (const PeerOwnerLookup lookup = g_lookup) {
        for (size_t i = 0; i < connections.size(); ++i)
            owners[i] = lookup(connections[i].peer, connections[i].peerPort);
        return owners;
    }
#ifdef Q_OS_LINUX
    // An IPv4 peer's socket may be in either table: an IPv6 socket that connected to a mapped
    // address is listed in tcp6.
    QByteArray tables[2];
    bool read[2] = {false, false};
    for (size_t i = 0; i < connections.size(); ++i) {
        const LoopbackConnection& c = connections[i];
        if (!plain(c.peer).isLoopback())
            continue;
        for (const bool wide : {false, true}) {
            if (!read[wide]) {
                QFile file(wide ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
                if (file.open(QIODevice::ReadOnly))
                    tables[wide] = file.readAll();
                read[wide] = true;
            }
            owners[i] = socketOwnerIn(tables[wide], wide, c.peer, c.peerPort, c.us, c.usPort);
            if (owners[i])
                break;
        }
    }
#endif
    return owners;
}

std::optional<uint> loopbackPeerOwner(const QHostAddress& peer, quint16 peerPort,
                                      const QHostAddress& us, quint16 usPort) {
    return loopbackPeerOwners({{peer, peerPort, us, usPort}}).front();
}

} // namespace httpserver
