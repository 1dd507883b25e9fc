// Another process for the lock and plist tests.
//   shelvery-lock-peer try PATH ex|sh       prints "locked" or "busy" and exits
//   shelvery-lock-peer hold PATH ex|sh      takes the lock, prints "held" (or "busy"), and keeps it until ended
//   shelvery-lock-peer append KIND PREFIX N adds N entries "PREFIX-i" to the books plist of KIND,
//                                           each in its own locked update, and prints "done"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <unistd.h>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int append(int64_t kind, const std::string& prefix, int count) {
    Ref<VXLibraryPlist> plist = VXLibraryPlist::libraryPlistWithKind(kind);
    if (!plist) return 1;
    for (int i = 0; i < count;) {
        const bool added = plist->updateContentsWithBlock_error(
            [&](OBDictionary& contents) {
                OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
                books.push_back(OBDictionary{{"Path", prefix + "-" + std::to_string(i)}});
                contents.set(VXLibraryPlist::keyNameForBooksArray(), OBValue(std::move(books)));
                return true;
            },
            nullptr);
        if (added) ++i;
        else sched_yield();  // another writer holds the lock: try again
    }
    std::printf("done\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc == 5 && std::strcmp(argv[1], "append") == 0) return append(std::atoll(argv[2]), argv[3], std::atoi(argv[4]));
    if (argc != 4) return 2;
    const bool hold = std::strcmp(argv[1], "hold") == 0;
    auto lock = VXLockFile::makeWithPath(argv[2]);
    const bool taken = lock->tryLock(std::strcmp(argv[3], "ex") == 0);
    std::printf("%s\n", taken ? (hold ? "held" : "locked") : "busy");
    std::fflush(stdout);
    if (hold && taken)
        for (;;) ::pause();  // until the test ends this process
    return 0;
}
