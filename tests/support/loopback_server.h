#pragma once
// A small HTTP server on 127.0.0.1 for tests of code that fetches pages; it never reaches past
// this machine and gives up by itself after a few seconds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rrtest {

// A TCP socket bound to a free port of 127.0.0.1 (-1 when that fails); `port` gets the port.
inline int bindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// A port nobody listens on: bound, then released.
inline int closedPort() {
    int port = 0;
    int fd = bindLoopback(port);
    if (fd >= 0) close(fd);
    return port;
}

inline std::string loopbackUrl(int port, const std::string& path = "/") {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

inline std::string httpResponse(int status, const std::string& body, const std::string& headers = "") {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

// Answers up to `connections` connections, one after another, and gives up after a few seconds.
// A handler returning nothing never answers: the connection is held until the client lets go.
class LoopbackServer {
public:
    using Clock = std::chrono::steady_clock;
    using Handler = std::function<std::optional<std::string>(const std::string& request, int port)>;

    explicit LoopbackServer(Handler handler, int connections = 1) : handler_(std::move(handler)) {
        fd_ = bindLoopback(port_);
        if (fd_ < 0 || listen(fd_, 8) != 0) {
            if (fd_ >= 0) close(fd_);
            throw std::runtime_error("loopback server: cannot listen");
        }
        thread_ = std::thread([this, connections] { run(connections); });
    }

    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }

    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/") const { return loopbackUrl(port_, path); }
    int accepted() const { return accepted_; }
    bool clientHungUp() const { return clientHungUp_; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    bool waitReadable(int fd, Clock::time_point deadline) {
        while (!stop_ && Clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void run(int connections) {
        auto deadline = Clock::now() + std::chrono::seconds(8);
        for (int n = 0; n < connections; ++n) {
            if (!waitReadable(fd_, deadline)) return;
            int client = accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            ++accepted_;
            serve(client, deadline);
            close(client);
        }
    }

    void serve(int client, Clock::time_point deadline) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos && waitReadable(client, deadline)) {
            ssize_t got = recv(client, buf, sizeof buf, 0);
            if (got <= 0) return;
            request.append(buf, static_cast<size_t>(got));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::optional<std::string> response = handler_(request, port_);
        if (!response) {
            while (waitReadable(client, deadline)) {
                if (recv(client, buf, sizeof buf, 0) <= 0) {
                    clientHungUp_ = true;
                    return;
                }
            }
            return;
        }
        size_t sent = 0;
        while (sent < response->size() && !stop_) {
            ssize_t n = send(client, response->data() + sent, response->size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client stopped reading
            sent += static_cast<size_t>(n);
        }
        shutdown(client, SHUT_WR);
    }

    Handler handler_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<bool> clientHungUp_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// A handler that gives every request the same response.
inline LoopbackServer::Handler answer(std::string response) {
    return [response](const std::string&, int) { return response; };
}

}  // namespace rrtest
