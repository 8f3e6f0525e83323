// Raw HTTP exchanges with a server living on the test's own (GUI) thread: the bytes are sent
// over a plain POSIX socket on a helper thread while the event loop keeps running, so the
// server can accept. Header-only; for tests of the local servers (malformed requests included).
#pragma once

#include <QCoreApplication>
#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace rawhttp {

// Sends each request of `requests` in turn on one connection to 127.0.0.1:port and returns
// everything received until the server closes the connection or nothing arrives for quietMs.
inline QByteArray exchangeMany(quint16 port, const std::vector<QByteArray>& requests,
                               int quietMs = 1500) {
    auto work = std::async(std::launch::async, [=]() {
        QByteArray received;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return received;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval tv{quietMs / 1000, (quietMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            for (const QByteArray& request : requests) {
                ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
                char chunk[65536];
                // Read this answer: until a pause or the close.
                for (;;) {
                    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                    if (n <= 0)
                        break;
                    received.append(chunk, static_cast<int>(n));
                    timeval shortWait{0, 200 * 1000};
                    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
                }
                ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            }
        }
        ::close(fd);
        return received;
    });
    while (work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return work.get();
}

inline QByteArray exchange(quint16 port, const QByteArray& request, int quietMs = 1500) {
    return exchangeMany(port, {request}, quietMs);
}

// The body of a plain (Content-Length) answer; empty when there is none.
inline QByteArray bodyOf(const QByteArray& answer) {
    const int end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

} // namespace rawhttp
