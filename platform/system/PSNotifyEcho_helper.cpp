// The far side of the notification benchmark, under the root in $VYN_ROOT:
//   ps-notify-echo hub PING PONG   posts PONG for every PING it observes (READY first, once it observes)
//   ps-notify-echo socket PATH     accepts one connection on PATH and sends back every byte it reads
// Either runs until it is ended.
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <string>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int echoHub(const std::string& ping, const std::string& pong) {
    PSNotifyCenter* center = PSNotifyCenter::shared();
    auto queue = obDispatchQueueCreate("com.orivane.vyn.notify-echo", OBDispatchQueueSerial);
    int token = 0;
    if (center->registerDispatch(ping, &token, queue.get(), [center, pong](int) { center->post(pong); }) != PSNotifyStatusOK)
        return 1;
    center->post(pong + ".ready");
    for (;;) ::pause();
}

int echoSocket(const std::string& path) {
    int listening = PSUnixSocket::listenAt(path);
    if (listening < 0) return 1;
    PSUnixSocket::setNonBlocking(listening, false);
    int peer = ::accept(listening, nullptr, nullptr);
    char bytes[256];
    for (ssize_t n; peer >= 0 && (n = ::read(peer, bytes, sizeof bytes)) > 0;)
        if (!PSUnixSocket::writeAll(peer, bytes, size_t(n))) break;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc == 4 && std::string_view(argv[1]) == "hub") return echoHub(argv[2], argv[3]);
    if (argc == 3 && std::string_view(argv[1]) == "socket") return echoSocket(argv[2]);
    return 2;
}
