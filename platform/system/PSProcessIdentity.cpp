#include "platform/system/PSProcessIdentity.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The fields of /proc/<pid>/stat after the command name (which may hold spaces and parentheses).
bool statFields(pid_t pid, std::string& state, uint64_t& startTime) {
    if (pid <= 0) return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(line.substr(close + 2));
    fields >> state;
    std::string skipped;
    for (int i = 0; i < 18 && fields >> skipped; ++i) {
    }  // ppid … itrealvalue: the start time is the 22nd field
    return bool(fields >> startTime);
}

}  // namespace

uint64_t PSProcessIdentity::startTimeOf(pid_t pid) {
    std::string state;
    uint64_t start = 0;
    return statFields(pid, state, start) ? start : 0;
}

bool PSProcessIdentity::isRunning(pid_t pid, uint64_t startTime) {
    std::string state;
    uint64_t start = 0;
    return statFields(pid, state, start) && start == startTime && state != "Z" && state != "X";
}
