// Not tests of their own: the host process the drive tests talk to.
#include "arkivo/drive/RKDriveTestHost.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/tetherix/TXSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this; the spawn below passes it on, so the host
// inherits the test's environment.
extern char** environ;

namespace {

// The context is the this pointer given when the connection was created, so the object must stay
// at its address while connected.
RKDriveTestHost* hostOf(TXDeviceLinkConnectionRef c) {
    return static_cast<RKDriveTestHost*>(TXGetDeviceLinkConnectionContext(c));
}

const TXDeviceLinkCallbacks kCallbacks = {
    [](TXDeviceLinkConnectionRef, const std::string&) {},
    [](TXDeviceLinkConnectionRef c, const std::string* reason) {
        // A missing reason is stored as nullopt, which keeps it distinct from an empty one.
        hostOf(c)->disconnects.push_back(reason ? std::optional<std::string>(*reason) : std::nullopt);
    },
    [](TXDeviceLinkConnectionRef, const OBDictionary&) {},
};

}  // namespace

// Listens before spawning, so the port is already open when the host tries to connect. Port 0 lets
// the system choose one, and boundPort reads it back for the arguments.
RKDriveTestHost::RKDriveTestHost(const std::vector<std::string>& hostArguments) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-drive-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string.
    driveFolder = ::mkdtemp(pattern.data());
    outputPath = driveFolder + ".out";
    std::string error;
    int listener = TXSocket::listenOnLoopback(0, &error);
    EXPECT_GE(listener, 0) << error;
    std::vector<std::string> args = {VYN_BINARY_DIR "/bin/arkivo-host", "--connect",
                                     "127.0.0.1:" + std::to_string(TXSocket::boundPort(listener)), "--drive",
                                     driveFolder};
    args.insert(args.end(), hostArguments.begin(), hostArguments.end());
    args.push_back("serve");
    // These pointers lead into the strings of args, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(TXCreateDeviceLinkConnectionForDevice(1, &kCallbacks, this, &connection, &error), 0) << error;
    OBDictionary info{{std::string(TXInfoSocketKey), OBValue(listener)}};
    EXPECT_EQ(TXWaitForConnection(connection, info, &error), 0) << error;
}

// Disconnects before waiting, as waitpid blocks until the host exits. A second call returns -1,
// and so does a host ended by a signal.
int RKDriveTestHost::finish() {
    if (pid < 0) return -1;
    if (connection) {
        TXDisconnect(connection, "Session complete", nullptr);
        TXDeleteDeviceLinkConnection(connection);
        connection = nullptr;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RKDriveTestHost::output() const {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(outputPath);
    return data ? data->toString() : std::string();
}

RKDriveTestHost::~RKDriveTestHost() {
    // Does nothing if the test already finished; otherwise it makes sure the host has exited
    // before its folder is deleted.
    finish();
    OBFileManager::defaultManager()->removeItemAtPath(driveFolder);
    ::unlink(outputPath.c_str());
}
