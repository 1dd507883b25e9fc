#pragma once
// Runs a peer script under Debian's Python (the one with the system's packages) and reads the one number
// it prints: the best of its own timed runs, in seconds. Negative when the peer could not run or printed
// no number.

#include <cstdio>
#include <string>

inline double vynPythonSeconds(const std::string& script, const std::string& argument = {}) {
    std::string command = "/usr/bin/python3 '" + script + "'";
    if (!argument.empty()) command += " '" + argument + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    double seconds = -1;
    if (!pipe || std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    if (pipe) ::pclose(pipe);
    return seconds;
}
