#pragma once
// The small servers programs start on demand for their device root (the
// notification hub, the push service): where the program is, and starting it
// detached.

#include <string>
#include <string_view>

class PSHelperProgram {
public:
    // $<environmentVariable>, else the program beside this one, else in a "bin" folder above it,
    // else the bare name (found on PATH).
    static std::string path(std::string_view name, const char* environmentVariable);
    // Runs "<program> --daemonize --root <root>" and waits for it to fork itself away;
    // false when the program could not be run at all (missing, not executable).
    static bool startDetached(const std::string& program, const std::string& root);
    // The server's side of "--daemonize": forks (call it while single-threaded); the parent
    // answers true and should exit 0, the child answers false and goes on in a session of its
    // own with its standard streams on /dev/null, no other descriptor of its starter's, no signal blocked
    // and the ending signals at their defaults. A failed fork exits 1.
    static bool detachFromStarter();
};
