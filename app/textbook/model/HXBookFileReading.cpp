/*
 * Reads small files named by a book without leaving the book's folder or taking in more than a
 * given limit. A relative name is first checked as text, then the folder and the file are resolved
 * through their links and compared, and only the resolved path is opened. Each step answers with
 * an empty optional on failure, so a caller cannot tell a missing file from a refused one.
 */
#include "HXBookFileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// realpath fails when any part of the path is missing, so a result also means that the file
// existed at that moment.
std::optional<std::string> resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

}  // namespace

bool HXNamesFileInsideFolder(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    size_t start = 0;
    while (start <= relative.size()) {
        // The last step has no slash after it, so its end is the size of the string and the next
        // start passes it, ending the loop. "a/../b" is refused at its second step, characters 2
        // to 4, while "a/..b" passes because whole steps are compared.
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::optional<OBData> HXReadSmallRegularFile(const std::string& path, uint64_t limit) {
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; the type is checked only
    // afterwards, on the open descriptor, so the file checked is the one read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<OBData> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) <= limit) {
        std::vector<uint8_t> bytes(size_t(st.st_size));
        size_t read = 0;
        while (read < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + read, bytes.size() - read);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            read += size_t(n);
        }
        // A file that grew or shrank while read is not the one that was checked.
        if (read == bytes.size()) out = OBData(std::move(bytes));
    }
    ::close(fd);
    return out;
}

std::optional<std::string> HXResolvedBookFolderFile(const std::string& folder, const std::string& relative) {
    if (folder.empty() || !HXNamesFileInsideFolder(relative)) return std::nullopt;
    const std::optional<std::string> root = resolved(folder);
    std::optional<std::string> file = resolved(folder + "/" + relative);
    if (!root || !file) return std::nullopt;
    // The closing slash keeps "/books/ab/x" from counting as inside "/books/a"; a root of "/"
    // already has it.
    const std::string prefix = root->back() == '/' ? *root : *root + "/";
    if (file->compare(0, prefix.size(), prefix) != 0) return std::nullopt;  // a link led out of the book
    return file;
}

std::optional<OBData> HXReadBookFolderFile(const std::string& folder, const std::string& relative, uint64_t limit) {
    const std::optional<std::string> file = HXResolvedBookFolderFile(folder, relative);
    // The resolved path is read, so a link that stays inside the book works even though the reader
    // refuses links.
    return file ? HXReadSmallRegularFile(*file, limit) : std::nullopt;
}
