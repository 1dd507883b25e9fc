#include "tools/folians-book/folians-book-scratch.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <sys/prctl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr std::string_view kScratchPrefix = "folians-book-";

// When the process started, in clock ticks since boot; 0 when it is gone.
// With its id, it names one process even once the id is used again.
uint64_t processStartTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: fields count from the last ')'.
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtoull(field.c_str(), nullptr, 10);
    return 0;
}

// Removes the scratch folders of runs that are no longer alive (killed, say,
// by a time-out): ours, named "folians-book-<pid>-<start time>-…".
void sweepDeadScratch(const std::string& tmp) {
    auto* fm = OBFileManager::defaultManager();
    for (const std::string& name : fm->contentsOfDirectoryAtPath(tmp)) {
        if (name.rfind(kScratchPrefix, 0) != 0) continue;
        unsigned long long pid = 0, start = 0;
        int used = 0;
        if (std::sscanf(name.c_str() + kScratchPrefix.size(), "%llu-%llu-%n", &pid, &start, &used) != 2 || used == 0 ||
            pid == 0 || pid > INT32_MAX)
            continue;
        const std::string path = tmp + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (processStartTime(pid_t(pid)) != start) fm->removeItemAtPath(path);
    }
}

// Where the runs' folders go: TMPDIR when set; else the shared memory folder, as a run's few small stores are
// thrown away when it ends and making files on a busy disk costs more than drawing a page; else /tmp.
std::string scratchParent() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) return tmp;
    struct stat st;
    if (::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    return "/tmp";
}

}  // namespace

// The temporary folder of one run, removed when the run ends.
FoliansBookScratch::FoliansBookScratch() {
    const std::string folder = scratchParent();
    sweepDeadScratch(folder);
    std::string pattern = folder + "/" + std::string(kScratchPrefix) + std::to_string(::getpid()) + "-" +
                          std::to_string(processStartTime(::getpid())) + "-XXXXXX";
    if (::mkdtemp(pattern.data())) _path = pattern;
}

FoliansBookScratch::~FoliansBookScratch() {
    if (!_path.empty()) OBFileManager::defaultManager()->removeItemAtPath(_path);
}

std::string foliansBookOneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

int foliansBookPrintIndentedJSON(const OBValue& value) {
    Ref<OBError> error;
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(
        value, OBJSONWritingPrettyPrinted | OBJSONWritingWithoutEscapingSlashes, &error);
    if (!json) return foliansBookFailed(error);
    std::cout << json->toString() << "\n";
    return 0;
}

void foliansBookBeginProgram() {
    ::prctl(PR_SET_NAME, "folians-book", 0, 0, 0);
    obRegisterAllLibraries(OBRegistry::shared());
    OBLog::setStandardErrorLevel(std::nullopt);
    OBLog::setSystemLogEnabled(false);
}

void foliansBookEndProgram(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

int foliansBookPrintJSON(const OBValue& value) {
    Ref<OBError> error;
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(value, OBJSONWritingWithoutEscapingSlashes, &error);
    if (!json) return foliansBookFailed(error);
    std::cout << json->toString() << std::endl;  // flushed: a listening run's lines are read as they come
    return 0;
}

int foliansBookUsageError(const std::string& problem, const char* usage) {
    std::cerr << "folians-book: " << foliansBookOneLine(problem) << "; " << usage << "\n";
    return 2;
}

// One sentence of what went wrong: the error's description, which names the book, without the layers'
// domains and codes, which tell a reader nothing.
int foliansBookFailed(const Ref<OBError>& error) {
    std::string sentence = foliansBookOneLine(error ? error->localizedDescription() : std::string("the command failed"));
    while (!sentence.empty() && (sentence.back() == ' ' || sentence.back() == '.')) sentence.pop_back();
    std::cerr << "folians-book: " << sentence << ".\n";
    return 1;
}


bool FoliansBookScratch::becomeDeviceRoot() const {
    if (_path.empty()) return false;
    OBDeviceRoot::setPath(_path + "/device");
    return true;
}
