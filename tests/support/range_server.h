#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A small HTTP/1.1 server on the loopback that serves one file's bytes with
// range requests, as the servers of cloud-optimised rasters do, and can be
// made to misbehave: stall before answering, refuse (close at once), or
// cut a response short. Serves on a thread of its own from construction to
// destruction; every request waits at most a few seconds, and the server
// stops by itself with the object.
class RangeServer {
public:
    enum class Behaviour { Serve, Stall, Refuse, Cut };

    explicit RangeServer(std::vector<uint8_t> bytes);
    ~RangeServer();
    RangeServer(const RangeServer&) = delete;
    RangeServer& operator=(const RangeServer&) = delete;

    // http://127.0.0.1:PORT/NAME
    std::string url(const std::string& name) const;

    // How it answers from now on.
    void behave(Behaviour behaviour);

    // The requests answered so far, and the bytes sent.
    int requests() const { return requests_.load(); }
    uint64_t bytesSent() const { return bytesSent_.load(); }

private:
    void serve();
    void answer(int client);

    std::vector<uint8_t> bytes_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<Behaviour> behaviour_{Behaviour::Serve};
    std::atomic<int> requests_{0};
    std::atomic<uint64_t> bytesSent_{0};
    std::mutex clientsMutex_;
    std::vector<std::thread> clients_;
    std::thread thread_;
};
