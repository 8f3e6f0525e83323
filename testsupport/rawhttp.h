// Raw HTTP exchanges with a server living on the test's own (GUI) thread: the bytes are sent
// over a plain POSIX socket on a helper thread while the event loop keeps running, so the
// server can accept. Header-only; for tests of the local servers (malformed requests included).
#pragma once

#include "eventwait.h"

#include <QCoreApplication>
#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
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

// Connections that send a request head slowly, on a thread of their own while the test keeps
// its event loop running (testsupport::waitFor): each opens to 127.0.0.1:port and sends first,
// then line every intervalMs until the server closes it or the Trickle ends. A connection that
// cannot be opened counts as opened and closed.
class Trickle {
public:
    Trickle(quint16 port, int count, QByteArray first, QByteArray line, int intervalMs)
        : m_thread([=] { run(port, count, first, line, intervalMs); }) {}
    ~Trickle() {
        m_stop = true;
        m_thread.join();
    }
    int opened() const { return m_opened; }
    int closed() const { return m_closed; }
    // Bytes the server sent on any of the connections.
    int received() const { return m_received; }

private:
    void run(quint16 port, int count, const QByteArray& first, const QByteArray& line,
             int intervalMs) {
        std::vector<int> open;
        for (int i = 0; i < count && !m_stop; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(port);
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                ::send(fd, first.constData(), static_cast<size_t>(first.size()), MSG_NOSIGNAL) ==
                    first.size()) {
                open.push_back(fd);
            } else {
                if (fd >= 0)
                    ::close(fd);
                ++m_closed;
            }
            ++m_opened;
        }
        auto lastSend = std::chrono::steady_clock::now();
        while (!m_stop && !open.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const bool sendNow =
                std::chrono::steady_clock::now() - lastSend >= std::chrono::milliseconds(intervalMs);
            if (sendNow)
                lastSend = std::chrono::steady_clock::now();
            for (auto it = open.begin(); it != open.end();) {
                char chunk[4096];
                const ssize_t n = ::recv(*it, chunk, sizeof chunk, MSG_DONTWAIT);
                if (n > 0)
                    m_received += static_cast<int>(n);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::close(*it);
                    it = open.erase(it);
                    ++m_closed;
                    continue;
                }
                if (sendNow)
                    ::send(*it, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
                ++it;
            }
        }
        for (const int fd : open)
            ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_opened{0}, m_closed{0}, m_received{0};
    std::thread m_thread;
};

// The body of a plain (Content-Length) answer; empty when there is none.
inline QByteArray bodyOf(const QByteArray& answer) {
    const int end = answer.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

} // namespace rawhttp
