#pragma once
// Another program for a test, started with posix_spawn (never fork in a
// threaded test) under the current device root: run it to the end and read
// what it printed, or start it and end it later.

#include <string>
#include <vector>

class OBTestProcess {
public:
    struct Result {
        int status = -1;  // the exit status, or 128 + the signal
        std::string output;
    };
    // Runs to the end, standard output captured.
    static Result run(const std::vector<std::string>& arguments);

    // Starts it in the background (output to the file when given).
    explicit OBTestProcess(const std::vector<std::string>& arguments, const std::string& outputFile = {});
    ~OBTestProcess();  // ends it (SIGTERM) if still running
    OBTestProcess(const OBTestProcess&) = delete;
    OBTestProcess& operator=(const OBTestProcess&) = delete;
    int pid() const noexcept { return _pid; }
    // With no output file the standard output comes through a pipe: one line of it, "" at its end.
    std::string readLine();
    int wait();

private:
    int _pid = -1;
    int _output = -1;
    std::string _buffer;
};
