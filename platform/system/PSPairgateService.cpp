#include "platform/system/PSPairgateService.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSPairgateCheckIn.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

Ref<PSPairgateService> PSPairgateService::make(std::string* errorText) {
    std::string path = PSPairgateCheckIn::servicePath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        if (errorText) *errorText = "The service's socket path is too long";
        return nullptr;
    }
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    ::unlink(path.c_str());
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        if (errorText) *errorText = "Could not listen on " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return adopt(new PSPairgateService(fd, path));
}

PSPairgateService::~PSPairgateService() {
    ::close(_fd);
    ::unlink(_path.c_str());
}

bool PSPairgateService::serveOneCheckIn(std::string_view service, int descriptor, std::string* errorText) {
    int client;
    do client = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    while (client < 0 && errno == EINTR);
    if (client < 0) {
        if (errorText) *errorText = std::string("accept: ") + std::strerror(errno);
        return false;
    }
    std::string line;
    char c;
    while (line.size() < 512 && ::recv(client, &c, 1, 0) == 1 && c != '\n') line += c;
    std::string expected = "CHECKIN " + std::string(service);
    bool hand = descriptor >= 0 && line == expected;
    if (hand) {
        char yes = 'Y';
        iovec io{&yes, 1};
        char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* cm = CMSG_FIRSTHDR(&msg);
        cm->cmsg_level = SOL_SOCKET;
        cm->cmsg_type = SCM_RIGHTS;
        cm->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(cm), &descriptor, sizeof descriptor);
        hand = ::sendmsg(client, &msg, MSG_NOSIGNAL) == 1;
    } else {
        std::string no = "N no connection waits for \"" + line + "\"";
        ::send(client, no.data(), no.size(), MSG_NOSIGNAL);
        if (errorText) *errorText = "Refused the check-in \"" + line + "\"";
    }
    ::close(client);
    return hand;
}

OB_REGISTERS(PSPairgateService);

void PSPairgateService::obRegister(OBRegistry& r) {
    r.def<PSPairgateService, OBObject>("PSPairgateService").factory(nullptr);
}
