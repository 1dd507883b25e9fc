#pragma once
// For the tests: this process as the device, with the arkivo-host tool as the
// desktop host in a process of its own, over a real loopback connection. The
// host's drive is a temporary folder; what it prints is kept in a file.

#include "platform/frameworks/tetherix/Tetherix.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct RKDriveTestHost {
    std::string driveFolder;
    std::string outputPath;
    TXDeviceLinkConnectionRef connection = nullptr;
    pid_t pid = -1;
    std::vector<std::optional<std::string>> disconnects;

    // Starts `arkivo-host --connect … --drive <folder> <arguments…> serve` and accepts it.
    explicit RKDriveTestHost(const std::vector<std::string>& hostArguments = {});
    ~RKDriveTestHost();

    // Ends the session and waits for the host; its exit status.
    int finish();
    std::string output() const;
    std::string drivePath(const std::string& relative) const { return driveFolder + "/" + relative; }
};
