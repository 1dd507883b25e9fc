#pragma once
// The Arkivo benchmarks' shared device: one generated tree of 20,000 files (500 MB) under a device
// root of its own, a drive folder, a work folder for the peers, and the programs run on it.
// Its includer brings "platform/frameworks/rekeep/RKDevicePaths.h" and
// "platform/testing/OBTemporaryDeviceRoot.h" first: only the Arkivo benchmarks link those layers,
// and a header of this folder is counted against every benchmark of it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

inline constexpr int kFolders = 100;
inline constexpr int kFilesPerFolder = 200;
inline constexpr size_t kTotalBytes = 500ull * 1024 * 1024;
inline const std::string kBin = VYN_BIN_DIR_FOR_BENCH;
inline const std::string kHelpers = VYN_HELPERS_DIR_FOR_BENCH;

// Runs a program to its end with the device root in its environment; its exit status.
inline int runProgram(std::vector<std::string> args, const std::string& root, const std::string& output = "/dev/null",
               int portFD = -1) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VYN_ROOT=", 9) != 0) env.emplace_back(*e);
    env.push_back("VYN_ROOT=" + root);
    env.push_back("RESTIC_PASSWORD=bench-repository");  // a throwaway repository of generated data
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return -1;
    posix_spawn_file_actions_destroy(&actions);
    if (portFD >= 0) return pid;  // the caller waits for it
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wraps a program in `/usr/bin/time -v` writing to `usage`, when given.
inline std::vector<std::string> timedProgram(std::vector<std::string> args, const std::string& usage) {
    if (!usage.empty()) args.insert(args.begin(), {"/usr/bin/time", "-v", "-o", usage});
    return args;
}

// One host command by a new agent on the device root and drive folder; false when the host did not succeed.
inline bool runArkivo(const std::string& root, const std::string& drive, const std::vector<std::string>& command,
                      const std::string& output = "/dev/null", const std::string& usage = {}) {
    int pipeFDs[2];
    if (::pipe(pipeFDs) != 0) return false;
    int agent = runProgram(timedProgram({kHelpers + "/arkivo-launch", std::to_string(pipeFDs[1]), kBin + "/arkivo", "-l"}, usage),
                           root, "/dev/null", pipeFDs[1]);
    ::close(pipeFDs[1]);
    char text[16] = {};
    ssize_t n = ::read(pipeFDs[0], text, sizeof text - 1);
    ::close(pipeFDs[0]);
    if (agent <= 0 || n <= 0) return false;
    std::vector<std::string> args = {kBin + "/arkivo-host", "--connect", "127.0.0.1:" + std::to_string(std::atoi(text)),
                                     "--drive", drive};
    args.insert(args.end(), command.begin(), command.end());
    int status = runProgram(args, root, output);
    int agentStatus = 0;
    ::waitpid(agent, &agentStatus, 0);
    return status == 0;
}

// The generated device, the drive and the peers' outputs, made once for the whole run.
struct BenchTree {
    OBTemporaryDeviceRoot root;
    std::string books, drive, work;

    BenchTree() {
        books = root.makeFolder("/var/mobile/Media/Books");
        drive = root.path() + "/drive";
        work = root.path() + "/work";
        std::filesystem::create_directories(drive);
        std::filesystem::create_directories(work);
        // Contents of a random walk, so no archiver squeezes them much.
        const size_t perFile = kTotalBytes / (kFolders * kFilesPerFolder);
        std::vector<uint8_t> block(perFile);
        uint64_t state = 0x9E3779B97F4A7C15ull;
        for (int f = 0; f < kFolders; ++f) {
            std::string folder = folderPath(books, f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kFilesPerFolder; ++i) {
                for (uint8_t& b : block) {
                    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                    b = uint8_t(state);
                }
                std::ofstream(folder + "/file" + std::to_string(i), std::ios::binary)
                    .write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
            }
        }
    }
    ~BenchTree() { std::filesystem::remove_all(root.path()); }
    static std::string folderPath(const std::string& books, int folder) {
        return books + "/folder" + std::to_string(folder);
    }

    // One host command by a new agent; false when the host did not succeed. With `usage`, the agent
    // runs under `/usr/bin/time -v`, which writes its figures there (see peakResidentKB).
    bool arkivo(const std::vector<std::string>& command, const std::string& output = "/dev/null",
                const std::string& usage = {}) {
        return runArkivo(root.path(), drive, command, output, usage);
    }
    bool arkivoBackup(const std::string& usage = {}) {
        return arkivo({"backup", "--target", RKDeviceUDID_Legacy()}, "/dev/null", usage);
    }
    bool tar(const std::string& snapshot, const std::string& archive) {
        return runProgram({"tar", "--listed-incremental=" + work + "/" + snapshot, "-cf", work + "/" + archive, "-C",
                           root.path(), "var/mobile/Media/Books"},
                          root.path()) == 0;
    }
    bool restic(std::vector<std::string> args, const std::string& usage = {}) {
        args.insert(args.begin(), {"restic", "-r", work + "/restic", "--quiet"});
        return runProgram(timed(std::move(args), usage), root.path()) == 0;
    }
    // The peak resident size in KiB that `/usr/bin/time -v` wrote to `usage`; 0 when it wrote none.
    static long peakResidentKB(const std::string& usage) {
        std::ifstream figures(usage);
        const std::string key = "Maximum resident set size (kbytes):";
        for (std::string text; std::getline(figures, text);)
            if (size_t at = text.find(key); at != std::string::npos) return std::atol(text.c_str() + at + key.size());
        return 0;
    }
    static std::vector<std::string> timed(std::vector<std::string> args, const std::string& usage) {
        return timedProgram(std::move(args), usage);
    }
    // The longest wait the agent's scans logged before starting.
    double rollForwardSeconds() const {
        std::ifstream log(root.path() + "/var/mobile/Library/Logs/Rekeep/Rekeep.log");
        std::regex line("Rolling system clock forward ([0-9]+) us");
        double longest = 0;
        for (std::string text; std::getline(log, text);) {
            std::smatch m;
            if (std::regex_search(text, m, line)) longest = std::max(longest, std::stod(m[1]) / 1e6);
        }
        return longest;
    }
    // The seconds the agent's log gives each phase: one line per phase, a figure per run in the log's order.
    void printLoggedPhases(const char* runs, const std::vector<std::pair<const char*, std::regex>>& phases) const {
        std::ifstream log(root.path() + "/var/mobile/Library/Logs/Rekeep/Rekeep.log");
        std::vector<std::string> lines;
        for (std::string text; std::getline(log, text);) lines.push_back(text);
        for (const auto& [name, pattern] : phases) {
            std::string figures;
            for (const std::string& text : lines) {
                std::smatch m;
                if (std::regex_search(text, m, pattern)) figures += "  " + m[1].str();
            }
            std::printf("%s phase %-40s%s s\n", runs, name, figures.c_str());
        }
    }
};

// The benchmark program's tree, made on first use and removed when the program ends: it holds a
// gigabyte or two on a shared disk, and the tree itself lives for the whole run.
inline BenchTree& sharedBenchTree() {
    static BenchTree* shared = [] {
        auto* tree = new BenchTree;
        static const std::string path = tree->root.path();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        });
        return tree;
    }();
    return *shared;
}
