// Stands in for the service launcher in the tests: makes a listening socket on
// 127.0.0.1 (an ephemeral port), writes the port to the descriptor given, and
// runs the program with the socket handed over the LISTEN_FDS way.
//
//   arkivo-launch PORT_FD program [arguments...]
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: arkivo-launch PORT_FD program [arguments...]\n");
        return 2;
    }
    int portFD = std::atoi(argv[1]);
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        std::perror("arkivo-launch");
        return 1;
    }
    std::string port = std::to_string(ntohs(addr.sin_port)) + "\n";
    if (::write(portFD, port.data(), port.size()) != ssize_t(port.size())) return 1;
    ::close(portFD);
    if (fd != 3) {
        ::dup2(fd, 3);
        ::close(fd);
    }
    ::setenv("LISTEN_FDS", "1", 1);
    ::setenv("LISTEN_PID", std::to_string(::getpid()).c_str(), 1);
    ::execv(argv[2], argv + 2);
    std::perror("arkivo-launch: exec");
    return 127;
}
