#include "platform/frameworks/tradewell/VSWyrePeer.h"

#include "platform/core/OBCryptoLibrary.h"
#include "platform/core/OBRuntime.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

OB_REGISTERS(VSWyrePeer);

namespace {

uint64_t ticksSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    long hz = ::sysconf(_SC_CLK_TCK);
    return uint64_t(now.tv_sec) * uint64_t(hz) + uint64_t(now.tv_nsec) / (1000000000ull / uint64_t(hz));
}

// Hashes are cached by the file's identity and times, so a changed file is hashed again.
using FileKey = std::tuple<dev_t, ino_t, off_t, int64_t, int64_t>;
std::mutex gHashLock;
std::map<FileKey, std::string> gHashes;

}  // namespace

uint64_t VSWyrePeer::processStartTime(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    FILE* file = std::fopen(path, "re");
    if (!file) return 0;
    char buffer[2048];
    size_t n = std::fread(buffer, 1, sizeof buffer - 1, file);
    std::fclose(file);
    buffer[n] = 0;
    // The command name may hold blanks and parentheses: fields count from the last ')'.
    char* close = std::strrchr(buffer, ')');
    if (!close) return 0;
    char* field = close + 2;  // field 3, the state
    for (int i = 3; i < 22 && field; ++i) {
        field = std::strchr(field, ' ');
        if (field) ++field;
    }
    return field ? std::strtoull(field, nullptr, 10) : 0;
}

std::string VSWyrePeer::sha256OfDescriptor(int fd) {
    struct stat info{};
    if (::fstat(fd, &info) != 0) return {};
    FileKey key{info.st_dev, info.st_ino, info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    {
        std::lock_guard lock(gHashLock);
        if (auto it = gHashes.find(key); it != gHashes.end()) return it->second;
    }
    const OBCryptoLibrary& crypto = OBCryptoLibrary::shared();
    if (!crypto.available()) return {};
    EVP_MD_CTX* context = crypto.EVP_MD_CTX_new();
    crypto.EVP_DigestInit_ex(context, crypto.EVP_sha256(), nullptr);
    char chunk[1 << 16];
    off_t offset = 0;
    for (ssize_t n; (n = ::pread(fd, chunk, sizeof chunk, offset)) > 0; offset += n)
        crypto.EVP_DigestUpdate(context, chunk, size_t(n));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    crypto.EVP_DigestFinal_ex(context, digest, &length);
    crypto.EVP_MD_CTX_free(context);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        hex.push_back(digits[digest[i] >> 4]);
        hex.push_back(digits[digest[i] & 15]);
    }
    std::lock_guard lock(gHashLock);
    gHashes[key] = hex;
    return hex;
}

Ref<VSWyrePeer> VSWyrePeer::makeForSocket(int fd) {
    Ref<VSWyrePeer> peer = adopt(new VSWyrePeer());
    uint64_t connectedBy = ticksSinceBoot();
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.pid <= 0) return peer;
    peer->_pid = credentials.pid;
    peer->_uid = credentials.uid;
    peer->_gid = credentials.gid;
    peer->_startTime = processStartTime(credentials.pid);
    // A process that started after we were connected cannot be the one that connected.
    if (peer->_startTime == 0 || peer->_startTime > connectedBy + 1) return peer;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/exe", credentials.pid);
    int executable = ::open(path, O_RDONLY | O_CLOEXEC);
    char target[PATH_MAX];
    ssize_t n = ::readlink(path, target, sizeof target - 1);
    // Checked again after the opens: the pid still names the same process.
    if (executable < 0 || n <= 0 || processStartTime(credentials.pid) != peer->_startTime) {
        if (executable >= 0) ::close(executable);
        return peer;
    }
    peer->_executablePath.assign(target, size_t(n));
    if (peer->_executablePath.ends_with(" (deleted)")) peer->_executablePath.resize(peer->_executablePath.size() - 10);
    peer->_executable = executable;
    peer->_identified = true;
    return peer;
}

VSWyrePeer::~VSWyrePeer() {
    if (_executable >= 0) ::close(_executable);
}

std::string VSWyrePeer::executableSHA256() const {
    std::lock_guard lock(_lock);
    if (!_identified) return {};
    if (_sha256.empty() && _executable >= 0) {
        _sha256 = sha256OfDescriptor(_executable);
        ::close(std::exchange(_executable, -1));
    }
    return _sha256;
}

OBData VSWyrePeer::auditTokenData() const {
    uint32_t words[8] = {_uid, _gid, uint32_t(_pid), uint32_t(_startTime), uint32_t(_startTime >> 32), 0, 0, 0};
    return OBData(words, sizeof words);
}

void VSWyrePeer::obRegister(OBRegistry& r) { r.def<VSWyrePeer, OBObject>("VSWyrePeer"); }
