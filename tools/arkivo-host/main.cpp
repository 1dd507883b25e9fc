// arkivo-host: the desktop host of the backup agent, with a local folder as its drive.
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXHostConnection.h"
#include "platform/frameworks/tetherix/Tetherix.h"
#include "tools/arkivo-host/AHCommand.h"
#include "tools/arkivo-host/AHFaultPlan.h"
#include "tools/arkivo-host/AHFolderDrive.h"
#include "tools/arkivo-host/AHSession.h"

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <string>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// The commands first (from the parser's own table), then the options.
std::string usageText() {
    return "usage: arkivo-host [options] COMMAND [ARGUMENTS] [COMMAND [ARGUMENTS]]...\n" + AHCommand::usage() +
           "\n"
           "Options:\n"
           "  --connect HOST:PORT        the agent to connect to (default 127.0.0.1:6599)\n"
           "  --socket PATH              connect to the agent's local socket instead (under a device root's\n"
           "                             launcher: $VYN_ROOT/var/run/com.orivane.arkivo.sock)\n"
           "  --fd N                     use this connected socket instead\n"
           "  --drive FOLDER             the folder that is the drive (default: the current folder)\n"
           "  --fault CALL=STATUS[:TEXT] answer every request CALL (or *) with STATUS\n"
           "  --fault-path PATH=STATUS[:TEXT]\n"
           "                             fail the item PATH with STATUS (many-items requests answer -13)\n"
           "  --probe-open PATH[:r|w]    during each transfer, try to open PATH on the device first\n"
           "  --disconnect-reason TEXT   the reason given when the session ends (default: none)\n"
           "  --hold CALL=N              leave the Nth request CALL unanswered until the agent goes\n"
           "  --cut CALL=N               drop the link at the Nth request CALL\n"
           "  --free-space BYTES         the free space the drive reports\n"
           "\n"
           "The exit status is 0 when every answer succeeded, 1 otherwise, 2 for a usage error.\n";
}

// The agent's local socket (the launcher listens on it and starts an agent per connection); -1 with the error.
int connectToLocalSocket(const std::string& path, std::string* error) {
    // Zeroed first, so the bytes after the copied path are NUL when the whole structure goes to
    // connect.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The test is >= to leave room for the ending NUL: with the 108 bytes Linux gives sun_path,
    // 107 characters is the longest path taken.
    if (path.size() >= sizeof address.sun_path) {
        *error = "the socket path is too long: " + path;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    *error = "cannot connect to " + path + ": " + std::strerror(errno);
    // Closed only after the message is built, because close may overwrite errno.
    if (fd >= 0) ::close(fd);
    return -1;
}

// A usage error is one line; the whole usage comes with --help, or when nothing is asked.
int usage(const std::string& problem) {
    std::fprintf(stderr, "arkivo-host: %s (arkivo-host --help lists the usage)\n", problem.c_str());
    return 2;
}

}  // namespace

// Reads the options, parses the commands, opens the link, then runs the commands in order. A usage
// error returns 2 before any connection is tried; a failed connection or session returns 1.
int main(int argc, char** argv) {
    // Every transfer moves blocks and frames of 64 KiB and more: the heap keeps what they free
    // rather than handing it back to the system after each file and asking for it again.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    obRegisterAllLibraries(OBRegistry::shared());
    OBProcessInfo::processInfo()->setArguments(argc, argv);
    std::string host = "127.0.0.1";
    int port = TXDefaultDevicePort;
    int fd = -1;
    std::string socketPath;
    std::string folder = ".";
    std::optional<std::string> reason;
    Ref<AHFaultPlan> faults = AHFaultPlan::make();

    int i = 1;
    // Options come in pairs of flag and value, so the step is two, and the first word without --
    // starts the commands. With --drive d before a command, i goes from 1 to 3 and the commands
    // start at argv[3].
    for (; i < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        std::string flag = argv[i];
        // Tested before the value check because it is the one option that stands alone.
        if (flag == "--help") {
            std::printf("%s", usageText().c_str());
            return 0;
        }
        // Also keeps i from passing argc, which the argument range handed to AHCommand::parse
        // relies on.
        if (i + 1 >= argc) return usage(flag + " needs a value");
        std::string value = argv[i + 1];
        if (flag == "--connect") {
            // The last colon splits, so the host may hold colons itself: ::1:6599 gives host ::1
            // and port 6599.
            size_t colon = value.rfind(':');
            if (colon == std::string::npos) return usage("--connect takes HOST:PORT");
            host = value.substr(0, colon);
            port = std::atoi(value.c_str() + colon + 1);
        } else if (flag == "--socket") {
            socketPath = value;
        } else if (flag == "--fd") {
            fd = std::atoi(value.c_str());
        } else if (flag == "--drive") {
            folder = value;
        } else if (flag == "--fault") {
            if (!faults->addCallFault(value)) return usage("bad fault: " + value);
        } else if (flag == "--fault-path") {
            if (!faults->addPathFault(value)) return usage("bad fault: " + value);
        } else if (flag == "--probe-open") {
            if (!faults->addProbe(value)) return usage("bad probe: " + value);
        } else if (flag == "--hold") {
            if (!faults->addHold(value)) return usage("bad hold: " + value);
        } else if (flag == "--cut") {
            if (!faults->addCut(value)) return usage("bad cut: " + value);
        } else if (flag == "--free-space") {
            char* end = nullptr;
            unsigned long long bytes = std::strtoull(value.c_str(), &end, 10);
            // strtoull takes a minus sign and wraps the value round, so a leading one is refused
            // by hand. *end must be the ending NUL, which turns down 10k but takes 10.
            if (value.empty() || value[0] == '-' || *end != '\0') return usage("bad free space: " + value);
            faults->setFreeSpace(bytes);
        } else if (flag == "--disconnect-reason") {
            reason = value;
        } else {
            return usage("unknown option " + flag);
        }
    }
    if (argc == 1) {
        std::fprintf(stderr, "%s", usageText().c_str());
        return 2;
    }
    std::vector<AHCommand> commands;
    std::string error;
    // The commands are parsed before connecting, so a mistake in the last one stops the run before
    // the first is sent.
    if (!AHCommand::parse(std::vector<std::string>(argv + i, argv + argc), &commands, &error)) return usage(error);

    // --socket overrides --fd by replacing fd. Either one leaves --connect unused, since host and
    // port serve only while fd is still negative.
    if (!socketPath.empty() && (fd = connectToLocalSocket(socketPath, &error)) < 0) {
        std::fprintf(stderr, "arkivo-host: %s\n", error.c_str());
        return 1;
    }
    Ref<TXHostConnection> connection =
        fd >= 0 ? TXHostConnection::makeWithSocket(fd, &error) : TXHostConnection::connectToDevice(host, port, &error);
    if (!connection) {
        std::fprintf(stderr, "arkivo-host: %s\n", error.c_str());
        return 1;
    }
    std::printf("connected\n");
    // A stdout that is not a terminal is block buffered; the flush lets a program reading it see
    // at once that the link is up.
    std::fflush(stdout);
    Ref<AHFolderDrive> drive = AHFolderDrive::make(folder, faults, stdout);
    drive->setLinkDescriptor(connection->descriptor());
    Ref<AHSession> session = AHSession::make(connection, drive, stdout);
    bool ok = true;
    for (const AHCommand& command : commands) {
        // The call stands left of && so that it runs even when ok is already false; the other
        // order would skip the wait.
        if (command.serveOnly) ok = session->serveUntilDisconnect() && ok;
        else session->sendMessage(command.message);
    }
    // Does nothing when the session has already ended, so the reason is then neither sent nor
    // printed.
    session->finish(reason);
    return ok && session->allSucceeded() ? 0 : 1;
}
