// syncferry-sim SCRIPT: the desktop's side of media sync for one device root, on
// "<root>/var/run/syncferry.sock". It prints "ready" once listening, then runs the script,
// one command a line:
//   wait-register DATACLASS             until a device registers for the data class
//   begin DATACLASS                     posts "com.orivane.sync.<dataclass>s.began" (lower case), then progress on
//   book ID STOREID PATH...             the transfer's book, a desktop file or folder, and its store item ("-": none)
//   transfer ID DATACLASS BYTES PROGRESS NAME...   a transfer's state; every known transfer is sent again
//   wait-priority ID                    until the device prioritises that transfer
//   end DATACLASS                       progress off, then posts "com.orivane.sync.<dataclass>s.finished"
//   exit                                ends the sync connection and the program
// Each prioritisation is printed: "prioritized DATACLASS ID". A wait gives up after 30 s (status 1).
// When a transfer with a book first reaches 1.0, the book (a file or an unpacked folder) is copied
// into the device's synced books folder and entered into its books plist under the desktop-sync
// lock, before the device hears of it ("synced ID NAME"); the folders are made and opened without
// following a link.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Book {
    std::string file;                    // on the desktop
    std::optional<int64_t> storeItem;
    bool delivered = false;
};

struct Desktop {
    int listener = -1;
    std::map<int, std::string> clients;  // descriptor → unread input
    std::set<std::string> registered, prioritized;
    std::map<std::string, OBDictionary> transfers;
    std::map<std::string, Book> books;  // by transfer

    void broadcast(const std::string& line) {
        for (auto& [fd, buffer] : clients) PSUnixSocket::writeAll(fd, line + "\n");
    }
    void heard(const std::string& line) {
        std::istringstream words(line);
        std::string verb, dataclass, id;
        words >> verb >> dataclass >> id;
        if (verb == "REGISTER") registered.insert(dataclass);
        if (verb == "PRIORITIZE" && !id.empty()) {
            prioritized.insert(id);
            std::printf("prioritized %s %s\n", dataclass.c_str(), id.c_str());
            std::fflush(stdout);
        }
    }
    // Takes what arrives for up to a tenth of a second.
    void pump() {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& [fd, buffer] : clients) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 100) <= 0) return;
        if (fds[0].revents & POLLIN)
            if (int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) clients[fd];
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            std::string& buffer = clients[fds[i].fd];
            if (n <= 0 || buffer.size() > (1u << 20)) {
                ::close(fds[i].fd);
                clients.erase(fds[i].fd);
                continue;
            }
            buffer.append(chunk, size_t(n));
            for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                heard(buffer.substr(0, end));
                buffer.erase(0, end + 1);
            }
        }
    }
    bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump();
        }
        return true;
    }
};

std::string json(const OBValue& v) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(v, 0, nullptr);
    return data ? std::string(data->view()) : "null";
}

std::string syncName(std::string dataclass, const char* phase) {
    std::transform(dataclass.begin(), dataclass.end(), dataclass.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "com.orivane.sync." + dataclass + "s." + phase;
}

bool fail(const std::string& why) {
    std::fprintf(stderr, "syncferry-sim: %s\n", why.c_str());
    return false;
}

// Opens (making what is missing) a folder below the device root, level by level, never through a link.
int openDeviceFolder(const std::string& devicePath) {
    int fd = ::open(OBDeviceRoot::path().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    std::istringstream levels(devicePath);
    for (std::string level; fd >= 0 && std::getline(levels, level, '/');) {
        if (level.empty()) continue;
        if (level == "." || level == "..") {
            ::close(fd);
            return -1;
        }
        ::mkdirat(fd, level.c_str(), 0755);
        const int next = ::openat(fd, level.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

// The names in an open folder, without "." and "..".
std::vector<std::string> namesIn(int folder) {
    std::vector<std::string> names;
    const int walked = ::dup(folder);
    DIR* dir = walked >= 0 ? ::fdopendir(walked) : nullptr;
    if (!dir) {
        if (walked >= 0) ::close(walked);
        return names;
    }
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    ::closedir(dir);
    return names;
}

// Removes a name of a folder and, for a folder, all below it; a link goes, never its target.
void removeAt(int folder, const std::string& name) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        if (const int inner = ::openat(folder, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC); inner >= 0) {
            for (const std::string& child : namesIn(inner)) removeAt(inner, child);
            ::close(inner);
        }
    }
    ::unlinkat(folder, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
}

bool copyBytes(int in, int out) {
    char chunk[65536];
    for (ssize_t n; (n = ::read(in, chunk, sizeof chunk)) != 0;) {
        if (n < 0) return false;
        for (ssize_t done = 0, w; done < n; done += w)
            if ((w = ::write(out, chunk + done, size_t(n - done))) <= 0) return false;
    }
    return true;
}

// Copies what is open at `in`, a regular file or a folder of them (an unpacked book), to a new
// name of the folder. Links and special files in a book are refused.
bool copyItem(int in, int folder, const std::string& name) {
    struct stat st {};
    if (::fstat(in, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
        const int out = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (out < 0) return false;
        const bool copied = copyBytes(in, out);
        return ::close(out) == 0 && copied;
    }
    if (!S_ISDIR(st.st_mode) || ::mkdirat(folder, name.c_str(), 0755) != 0) return false;
    const int out = ::openat(folder, name.c_str(), O_DIRECTORY | O_NOFOLLOW | O_RDONLY | O_CLOEXEC);
    bool ok = out >= 0;
    for (const std::string& child : ok ? namesIn(in) : std::vector<std::string>{}) {
        const int inner = ::openat(in, child.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        ok = inner >= 0 && copyItem(inner, out, child);
        if (inner >= 0) ::close(inner);
        if (!ok) break;
    }
    if (out >= 0) ::close(out);
    return ok;
}

// Copies a desktop book (a file or an unpacked folder) into the folder under one plain name: built
// beside it and then renamed over, or exchanged with, what had the name, so a link of that name is
// replaced, never written through.
bool copyInto(const std::string& from, int folder, const std::string& name) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return fail("cannot read " + from);
    const std::string partial = "." + name + ".syncferry";
    removeAt(folder, partial);
    bool ok = copyItem(in, folder, partial);
    ::close(in);
    if (ok && ::renameat(folder, partial.c_str(), folder, name.c_str()) != 0)
        ok = ::renameat2(folder, partial.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0;
    removeAt(folder, partial);
    return ok || fail("cannot copy " + from + " onto the device as " + name);
}

// Puts a transfer's book where desktop-synced books live and enters it in their plist, replacing
// an entry of the same name.
bool deliver(const std::string& id, const Book& book, const std::string& title) {
    std::string file = book.file;
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    const std::string name = file.substr(file.rfind('/') + 1);
    if (name.empty() || name == "." || name == "..") return fail("not a book file name: " + book.file);
    Ref<VXLibraryPlist> plist = VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindSynced);
    const std::string folderPath = VXLibraryPlist::devicePathForKind(VXLibraryPlistKindSynced);
    const int folder = openDeviceFolder(folderPath.substr(0, folderPath.rfind('/')));
    const std::string lockPath(kVXMelodexSyncLockFilePath);
    const int lockFolder = openDeviceFolder(lockPath.substr(0, lockPath.rfind('/')));
    const bool folders = folder >= 0 && lockFolder >= 0;
    if (lockFolder >= 0) ::close(lockFolder);
    const bool copied = folders && copyInto(file, folder, name);
    if (folder >= 0) ::close(folder);
    if (!folders) return fail("the synced books folder is not a plain folder of the device");
    if (!copied) return false;
    Ref<OBError> error;
    const bool entered = plist->updateContentsWithBlock_error([&](OBDictionary& root) {
        OBArray entries;
        for (const OBValue& entry : VXLibraryPlist::booksArrayFromContents(root))
            if (VXLibraryPlist::folderNameFromPlistEntry(entry) != name) entries.push_back(entry);
        OBDictionary entry{{VXLibraryPlist::keyNameForPath(), name}, {VXLibraryPlist::keyNameForTitle(), title}};
        if (book.storeItem) entry.set(VXLibraryPlist::keyNameForStoreId(), *book.storeItem);
        entries.emplace_back(std::move(entry));
        root.set(VXLibraryPlist::keyNameForBooksArray(), OBValue(std::move(entries)));
        return true;
    }, &error);
    if (!entered) return fail("cannot write the synced books plist: " + (error ? error->localizedDescription() : std::string()));
    std::printf("synced %s %s\n", id.c_str(), name.c_str());
    std::fflush(stdout);
    return true;
}

void progress(Desktop& desktop, const std::string& dataclass, bool enabled) {
    desktop.broadcast("PROGRESS " + json(OBValue(OBDictionary{{"Dataclass", dataclass}, {"Enabled", enabled}})));
}

// One command; false ends the run with a failure.
bool run(Desktop& desktop, const std::string& line, bool* finished) {
    std::istringstream words(line);
    std::string command, a, b;
    words >> command;
    if (command.empty() || command[0] == '#') return true;
    if (command == "wait-register") {
        words >> a;
        return desktop.waitFor([&] { return desktop.registered.count(a) > 0; });
    }
    if (command == "wait-priority") {
        words >> a;
        return desktop.waitFor([&] { return desktop.prioritized.count(a) > 0; });
    }
    if (command == "begin" || command == "end") {
        words >> a;
        const bool begin = command == "begin";
        if (begin) PSNotifyCenter::shared()->post(syncName(a, "began"));
        progress(desktop, a, begin);
        if (!begin) PSNotifyCenter::shared()->post(syncName(a, "finished"));
        return true;
    }
    if (command == "transfer") {
        int64_t bytes = 0;
        double fraction = 0;
        std::string name;
        words >> a >> b >> bytes >> fraction;
        std::getline(words >> std::ws, name);
        OBDictionary& transfer = desktop.transfers[a] = {{"identifier", a}, {"dataclass", b}, {"totalBytes", bytes},
                                {"downloadProgress", fraction}, {"prettyName", name}, {"assetType", "Book"}};
        if (auto book = desktop.books.find(a); book != desktop.books.end()) {
            if (book->second.storeItem) transfer.set("storeItemIdentifier", *book->second.storeItem);
            if (fraction >= 1.0 && !book->second.delivered) {
                if (!deliver(a, book->second, name)) return false;
                book->second.delivered = true;
            }
        }
        OBArray all;
        for (const auto& [id, transfer] : desktop.transfers) all.emplace_back(transfer);
        desktop.broadcast("ASSETS " + json(OBValue(std::move(all))));
        return true;
    }
    if (command == "book") {
        Book book;
        words >> a >> b;
        std::getline(words >> std::ws, book.file);
        if (b != "-") {
            if (b.empty() || b.find_first_not_of("0123456789") != std::string::npos || b.size() > 18)
                return fail("a store item is a whole number: " + line);
            book.storeItem = std::stoll(b);
        }
        if (a.empty() || book.file.empty()) return fail("book needs ID STOREID PATH: " + line);
        desktop.books[a] = std::move(book);
        return true;
    }
    if (command == "exit") {
        *finished = true;
        return true;
    }
    std::fprintf(stderr, "syncferry-sim: unknown command: %s\n", line.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 2) {
        std::fprintf(stderr, "usage: syncferry-sim SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "syncferry-sim: cannot read %s\n", argv[1]);
        return 2;
    }
    Desktop desktop;
    desktop.listener = PSUnixSocket::listenAt(OBDeviceRoot::runFolder() + "/syncferry.sock");
    if (desktop.listener < 0) {
        std::perror("syncferry-sim: listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    bool finished = false;
    for (std::string line; !finished && std::getline(script, line);) {
        if (!run(desktop, line, &finished)) return 1;
        desktop.pump();
    }
    for (auto& [fd, buffer] : desktop.clients) ::close(fd);
    ::close(desktop.listener);
    return 0;
}
