#pragma once
// The running program: its arguments and environment, which program of the
// system it is (its identifier), and its folders under the device root.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

// Where a program's home lies on the device.
enum class OBProgramKind : uint8_t {
    Daemon,       // the mobile user's home, "/var/mobile"
    Application,  // a container of its own, "/var/mobile/Containers/Data/Application/<identifier>"
};

class OBProcessInfo : public OBObject {
public:
    static OBProcessInfo* processInfo();

    const std::vector<std::string>& arguments() const noexcept { return _arguments; }
    void setArguments(std::vector<std::string> arguments);
    void setArguments(int argc, const char* const* argv);
    std::string environmentValue(const std::string& name) const;
    std::string processName() const;
    int processIdentifier() const;
    std::string hostName() const;
    unsigned activeProcessorCount() const;
    // A string unique across hosts and time, for temporary names.
    std::string globallyUniqueString() const;

    // Which program this process is. Each program sets it first thing in main.
    void setProgram(std::string identifier, OBProgramKind kind);
    const std::string& programIdentifier() const noexcept { return _identifier; }
    OBProgramKind programKind() const noexcept { return _kind; }

    // The program's folders, as host paths under the device root.
    std::string homeDirectory() const;
    std::string libraryDirectory() const { return homeDirectory() + "/Library"; }
    std::string cachesDirectory() const { return homeDirectory() + "/Library/Caches"; }
    std::string preferencesDirectory() const { return homeDirectory() + "/Library/Preferences"; }
    std::string documentsDirectory() const { return homeDirectory() + "/Documents"; }
    std::string temporaryDirectory() const { return homeDirectory() + "/tmp"; }

    static void obRegister(OBRegistry&);

private:
    OBProcessInfo();
    std::vector<std::string> _arguments;
    std::string _identifier;
    OBProgramKind _kind = OBProgramKind::Daemon;
};
