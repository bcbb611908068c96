#pragma once
// A loopback TCP proxy on a thread of its own, between the program and a
// server: it forwards both ways until it is told to hang, then keeps every
// connection open and forwards nothing (a server that hangs instead of
// refusing) until it is told to go on. Told to drop, it closes every
// connection and every new one at once, as a stopped server does, until it
// is told to forward again, on the same port (the server is back).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

class TcpProxy {
public:
    // Listens on a free loopback port and forwards to 127.0.0.1:`targetPort`.
    explicit TcpProxy(int targetPort) : target_(targetPort) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    ~TcpProxy() {
        stop_ = true;
        thread_.join();
        for (auto [a, b] : pairs_) {
            ::close(a);
            ::close(b);
        }
        ::close(listen_);
    }
    int port() const { return port_; }
    void hang(bool on) { hung_ = on; }
    void drop(bool on) { dropping_ = on; }

private:
    void loop() {
        char buf[65536];
        while (!stop_) {
            if (dropping_) {
                for (auto [a, b] : pairs_) {
                    ::close(a);
                    ::close(b);
                }
                pairs_.clear();
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            if (!hung_)
                for (auto [a, b] : pairs_) {
                    fds.push_back({a, POLLIN, 0});
                    fds.push_back({b, POLLIN, 0});
                }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN)
                accept();
            // Hung while it polled: nothing more goes through.
            if (hung_)
                continue;
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                auto& p = pairs_[(i - 1) / 2];
                if (p.first < 0)
                    continue;
                const int from = fds[i].fd, to = from == p.first ? p.second : p.first;
                const ssize_t n = ::recv(from, buf, sizeof buf, 0);
                if (n <= 0) {
                    ::close(p.first);
                    ::close(p.second);
                    p = {-1, -1};
                    continue;
                }
                for (ssize_t done = 0; done < n;) {
                    const ssize_t w = ::send(to, buf + done, size_t(n - done), MSG_NOSIGNAL);
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
            std::erase_if(pairs_, [](const auto& p) { return p.first < 0; });
        }
    }
    void accept() {
        const int client = ::accept(listen_, nullptr, nullptr);
        if (client < 0)
            return;
        if (dropping_) {
            ::close(client);
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(target_));
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        pairs_.emplace_back(client, server);
    }

    int target_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> hung_{false}, stop_{false}, dropping_{false};
    std::vector<std::pair<int, int>> pairs_;
    std::thread thread_;
};

} // namespace testsupport
