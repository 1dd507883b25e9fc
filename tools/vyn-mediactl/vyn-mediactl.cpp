// Sends one line to the control socket of a process that plays media and prints its answer:
//   vyn-mediactl --pid N command NAME [VALUE]     a remote command (play, pause, skipForward 15, …)
//   vyn-mediactl --pid N session interruption-begin | interruption-end [resume] | route TYPE [NAME] | reset
//   vyn-mediactl --pid N status
// Status 0 when the answer is "ok …", 1 otherwise.
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/system/PSUnixSocket.h"
#include "tools/support/ToolArguments.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr int kAnswerPatienceMs = 30000;

std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (line.size() < OBMediaControlServer::MaximumLineLength) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, kAnswerPatienceMs) <= 0 || ::recv(fd, &c, 1, 0) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    return ToolArguments::run("vyn-mediactl", argc, argv, [](ToolArguments& args) {
        if (!args.take("--pid")) ToolArguments::fail("usage: vyn-mediactl --pid N command NAME [VALUE] | session ... | status");
        const int pid = int(args.takeInteger("pid", 1, 1 << 22));
        std::string line;
        for (const auto& w : args.takeRest()) line += (line.empty() ? "" : " ") + w;
        if (line.empty()) ToolArguments::fail("nothing to send");
        const std::string path = OBMediaControlServer::socketPathForProcess(pid);
        const int fd = PSUnixSocket::connectTo(path);
        if (fd < 0) {
            std::fprintf(stderr, "vyn-mediactl: cannot connect to %s: %s\n", path.c_str(), std::strerror(errno));
            return 1;
        }
        std::string answer;
        if (PSUnixSocket::writeAll(fd, line + "\n")) answer = readLine(fd);
        ::close(fd);
        std::printf("%s\n", answer.c_str());
        return answer.rfind("ok", 0) == 0 ? 0 : 1;
    });
}
