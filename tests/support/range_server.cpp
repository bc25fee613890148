/*
 * Serves a byte vector over HTTP/1.1 to tests. The constructor opens the listening socket and
 * starts a thread running serve, which hands accepted connections to threads running answer;
 * answer loops over readHead, picks the range and writes through sendAll. The threads share the
 * bytes, unchanged once serving starts, and atomics for the behaviour, the counters and the stop
 * flag. Waits are cut into 50 ms slices so that the destructor's stop flag is noticed soon.
 */
#include "support/range_server.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a client may take to send its request, and a stalled answer
// waits: past any timeout the viewer is given.
constexpr int kRequestWaitMs = 5000;
// Waited in slices of 50 ms, so 80 of them unless the server stops first.
constexpr int kStallMs = 4000;

// A send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a client that has hung up into a false return; without it SIGPIPE would end the test
// process.
bool sendAll(int socket, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// The request's head, up to its blank line; "" when none comes in time or
// the server stops meanwhile.
std::string readHead(int socket, const std::atomic<bool>& stopping) {
    std::string head;
    char buffer[4096];
    // Only slices in which nothing arrived count: 100 silent polls of 50 ms reach kRequestWaitMs.
    int waited = 0;
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        pollfd ready{socket, POLLIN, 0};
        const int polled = ::poll(&ready, 1, 50);
        if (polled < 0 || stopping || (polled == 0 && (waited += 50) >= kRequestWaitMs)) return "";
        if (polled == 0) continue;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0) return "";
        head.append(buffer, static_cast<size_t>(got));
    }
    return head;
}

}  // namespace

// Port 0 lets the kernel pick a free port, which getsockname then reads back for url. If a step
// fails, port_ stays 0 and no thread starts, a state the destructor allows for. The thread comes
// last, once the members it reads are set.
RangeServer::RangeServer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The order matters: the flag ends the loops, and joining the accepting thread before the clients
// means that nothing is added to clients_ while it is walked.
RangeServer::~RangeServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    const std::lock_guard<std::mutex> lock(clientsMutex_);
    for (std::thread& client : clients_) client.join();
}

std::string RangeServer::url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
}

// Read once per request, after its head has arrived, so a change also reaches connections already
// open, from their next request on.
void RangeServer::behave(Behaviour behaviour) { behaviour_ = behaviour; }

void RangeServer::serve() {
    while (!stopping_) {
        pollfd ready{listener_, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Each answer goes out at once, not held for the next.
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const std::lock_guard<std::mutex> lock(clientsMutex_);
        // The thread owns the socket and closes it whichever way answer returns. Finished threads
        // stay in clients_ until the destructor joins them.
        clients_.emplace_back([this, client] {
            answer(client);
            ::close(client);
        });
    }
}

void RangeServer::answer(int client) {
    // Keep-alive: requests one after another on the connection.
    while (!stopping_) {
        const std::string head = readHead(client, stopping_);
        if (head.empty()) return;
        // Counted before the behaviour is looked at, so refused and stalled requests count too, as
        // do those answered with 416.
        ++requests_;
        const Behaviour behaviour = behaviour_;
        if (behaviour == Behaviour::Refuse) return;
        if (behaviour == Behaviour::Stall) {
            for (int waited = 0; waited < kStallMs && !stopping_; waited += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return;
        }
        const bool headOnly = head.rfind("HEAD ", 0) == 0;
        uint64_t first = 0, last = bytes_.empty() ? 0 : bytes_.size() - 1;
        bool ranged = false;
        const size_t range = head.find("\r\nRange: bytes=");
        if (range != std::string::npos) {
            // 15 is the length of the searched text from its line break to the equals sign.
            // "100-199" gives first 100 and last 199; in "100-" the line's end follows the dash,
            // so last keeps the file's final byte.
            std::istringstream text(head.substr(range + 15));
            char dash = 0;
            text >> first >> dash;
            if (text.peek() != '\r') text >> last;
            // An end past the file is drawn back: 900-2000 of 1000 bytes becomes 900-999, a length
            // of 100.
            last = std::min<uint64_t>(last, bytes_.size() - 1);
            ranged = true;
        }
        // A start at or past the end has no bytes to give; the connection stays open for the next
        // request.
        if (first >= bytes_.size() && !bytes_.empty()) {
            const std::string refused = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\n\r\n";
            if (!sendAll(client, refused.data(), refused.size())) return;
            continue;
        }
        const uint64_t length = bytes_.empty() ? 0 : last - first + 1;
        std::string reply = ranged ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        reply += "Content-Length: " + std::to_string(length) + "\r\nAccept-Ranges: bytes\r\n";
        if (ranged)
            reply += "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                     std::to_string(bytes_.size()) + "\r\n";
        reply += "\r\n";
        if (!sendAll(client, reply.data(), reply.size())) return;
        // HEAD gets the length a GET would have, but no body, so bytesSent_ does not move.
        if (headOnly) continue;
        // Cut: half the body, then the connection closed.
        const uint64_t sent = behaviour == Behaviour::Cut ? length / 2 : length;
        if (!sendAll(client, reinterpret_cast<const char*>(bytes_.data() + first), sent)) return;
        // Body bytes only, and only once they have all been handed to the socket.
        bytesSent_ += sent;
        // The head announced the full length, so the client sees the body end early: 50 bytes
        // where 100 were promised.
        if (behaviour == Behaviour::Cut) return;
    }
}
