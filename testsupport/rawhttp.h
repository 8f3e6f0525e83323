// Raw HTTP exchanges with a server living on the test's own (GUI) thread: the bytes are sent
// over a plain POSIX socket on a helper thread while the event loop keeps running, so the
// server can accept. Header-only; for tests of the local servers (malformed requests included).
#pragma once

#include "eventwait.h"

#include <QCoreApplication>
#include <QByteArray>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace rawhttp {

namespace detail {
inline void receiveWithin(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}
} // namespace detail

// Sends each request of `requests` in turn on one connection to 127.0.0.1:port and returns
// everything received until the server closes the connection. Each answer but the last is read
// until it has begun and then paused (the next request follows it); the last one until the
// close. closed, when given, tells whether the server did close before the shared deadline.
inline QByteArray exchangeMany(quint16 port, const std::vector<QByteArray>& requests,
                               bool* closed = nullptr) {
    auto work = std::async(std::launch::async, [=]() {
        std::pair<QByteArray, bool> result{{}, false};
        QByteArray& received = result.first;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return result;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            for (size_t i = 0; i < requests.size(); ++i) {
                const QByteArray& request = requests[i];
                const bool last = i + 1 == requests.size();
                ::send(fd, request.constData(), static_cast<size_t>(request.size()), MSG_NOSIGNAL);
                char chunk[65536];
                detail::receiveWithin(fd, testsupport::kEventDeadlineMs);
                for (;;) {
                    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                    if (n == 0) {
                        result.second = true;
                        break;
                    }
                    if (n < 0)
                        break;
                    received.append(chunk, static_cast<int>(n));
                    // A pause ends an answer the next request follows; any rest of it still
                    // arrives before the answers after it, and the last is read to the close.
                    if (!last)
                        detail::receiveWithin(fd, 200);
                }
                if (result.second)
                    break;
            }
        }
        ::close(fd);
        return result;
    });
    while (work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const auto [received, didClose] = work.get();
    if (closed)
        *closed = didClose;
    return received;
}

inline QByteArray exchange(quint16 port, const QByteArray& request, bool* closed = nullptr) {
    return exchangeMany(port, {request}, closed);
}

// The body of a plain (Content-Length) answer; empty when there is none.
inline QByteArray bodyOf(const QByteArray& answer) {
    const int end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

} // namespace rawhttp
