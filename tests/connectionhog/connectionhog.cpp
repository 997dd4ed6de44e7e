// voror_connectionhog PORT COUNT [SECONDS]
//
// Opens COUNT connections to 127.0.0.1:PORT, a few at a time (each few once
// the last are made, so that none waits half open in the listening side's
// queue), and sends nothing on them.
// Prints "connected N" once every attempt has ended (N connections were
// made), then waits until the other side has closed every one of them, or
// SECONDS (default 60) have passed, and prints "closed M". Loopback only.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 60;
    // This program's own descriptors: as many as the system lets it have.
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    // Every attempt ends: made, refused, or given up after 10 s.
    const auto connectDeadline = Clock::now() + std::chrono::seconds(10);
    constexpr int Batch = 32;
    std::vector<pollfd> made;
    for (int started = 0; started < count && remainingMs(connectDeadline) > 0;) {
        std::vector<pollfd> pending;
        for (; started < count && int(pending.size()) < Batch; ++started) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                break;
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                && errno != EINPROGRESS) {
                ::close(fd);
                continue;
            }
            pending.push_back({fd, POLLOUT, 0});
        }
        if (pending.empty())
            break;
        while (!pending.empty() && remainingMs(connectDeadline) > 0) {
            if (::poll(pending.data(), pending.size(), remainingMs(connectDeadline)) < 0 && errno != EINTR)
                break;
            std::vector<pollfd> still;
            for (const pollfd &p : pending) {
                if (p.revents == 0) {
                    still.push_back(p);
                    continue;
                }
                int error = 0;
                socklen_t size = sizeof error;
                if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
                    made.push_back({p.fd, POLLIN, 0});
                else
                    ::close(p.fd);
            }
            pending.swap(still);
        }
        for (const pollfd &p : pending)
            ::close(p.fd);
    }
    std::printf("connected %zu\n", made.size());
    std::fflush(stdout);

    // Wait for the other side to close them: a read gives 0 or fails.
    const auto closeDeadline = Clock::now() + std::chrono::seconds(seconds);
    std::vector<pollfd> open = made;
    size_t closed = 0;
    while (!open.empty() && remainingMs(closeDeadline) > 0) {
        if (::poll(open.data(), open.size(), remainingMs(closeDeadline)) < 0 && errno != EINTR)
            break;
        std::vector<pollfd> still;
        for (const pollfd &p : open) {
            char byte;
            if (p.revents != 0 && ::recv(p.fd, &byte, 1, 0) <= 0) {
                ::close(p.fd);
                ++closed;
            } else {
                still.push_back({p.fd, POLLIN, 0});
            }
        }
        open.swap(still);
    }
    for (const pollfd &p : open)
        ::close(p.fd);
    std::printf("closed %zu\n", closed);
    std::fflush(stdout);
    return 0;
}
