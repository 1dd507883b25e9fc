/*
 * Decides where a user's own copy of a book folder lives, tells which plist entries may be shared,
 * and records course books in the course container. One process-wide instance answers, and it
 * keeps no state here: the answers come from the device model, the container manager and the file
 * manager. The URL mapping checks the multi-user flag first, so on a single-user device it does
 * not reach the container lookup, which creates folders.
 */
#include "SYLibrary.h"

#include "SYEduCloudBookItem.h"
#include "SYEduCloudContainer.h"
#include "VXLibraryPlist.h"

#include "platform/core/OBError.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(SYLibrary);

Ref<SYLibrary> SYLibrary::defaultLibrary() {
    // Leaked so that no destructor runs at exit; the static makes the first call build it and
    // later calls share it.
    static SYLibrary* const shared = adopt(new SYLibrary()).leak();
    return Ref<SYLibrary>(shared);
}

bool SYLibrary::isMultiUser() const { return PSDevice::currentDevice()->model().multiUser; }

bool SYLibrary::isShareableBook(const OBValue& entry) const {
    return !VXLibraryPlist::storeIdFromPlistEntry(entry).empty() && !VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

void SYLibrary::addMelodexUBookToLibraryWithPermlink_title_result(const std::string& permlink, const std::string& title,
                                                                  std::function<void(bool, Ref<OBError>)> result) {
    Ref<OBError> error;
    Ref<SYEduCloudContainer> container = SYEduCloudContainer::sharedEduCloudContainer();
    Ref<SYEduCloudBookItem> item = container->addBookItemWithPermlink(permlink);
    bool saved = false;
    if (!item) {
        error = OBError::make("SYLibraryErrorDomain", 1, "A course book needs a permlink");
    } else {
        // An empty title leaves the one the item already has, so adding a known book again does
        // not blank it.
        if (!title.empty()) item->setTitle(title);
        saved = container->updateBookItem_error(item.get(), &error);
    }
    if (result) result(saved, error);
}

Ref<OBURL> SYLibrary::perUserBookURLForBookURL(OBURL* url) const {
    Ref<OBURL> same(url);
    if (!url || !url->isFileURL() || !isMultiUser()) return same;
    const std::optional<std::string> shared = sharedBooksContainerPath();
    const std::string path = obStringByStandardizingPath(url->path());
    // With the container at "/c/Library", "/c/Library/A.epub" passes and leaves "/A.epub";
    // "/c/Library2/A.epub" shares the prefix but has '2' where the slash must be. The size test
    // drops the container folder itself and keeps that index in range.
    if (!shared || path.size() <= shared->size() || path.compare(0, shared->size(), *shared) != 0 || path[shared->size()] != '/')
        return same;
    const std::string library = OBFileManager::defaultManager()->pathForDirectory(OBLibraryDirectory);
    if (library.empty()) return same;
    return OBURL::fileURLWithPath_isDirectory(library + "/PerUserBooks" + path.substr(shared->size()), true);
}

std::optional<std::string> SYLibrary::sharedBooksContainerPath() const {
    uint64_t error = 0;
    std::string container = PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier(kSharedBooksContainerIdentifier, &error);
    if (container.empty()) return std::nullopt;
    std::string library = container + "/Library";
    if (!OBFileManager::defaultManager()->createDirectoryAtPath(library, true)) return std::nullopt;
    return library;
}

void SYLibrary::obRegister(OBRegistry& r) {
    r.def<SYLibrary, OBObject>("SYLibrary")
        .classMethod("defaultLibrary", &SYLibrary::defaultLibrary)
        .classMethod("defaultBookLibrary", &SYLibrary::defaultBookLibrary)
        .exposed("perUserBookURLForBookURL:", &SYLibrary::perUserBookURLForBookURL)
        .exposed("isMultiUser", &SYLibrary::isMultiUser)
        .exposed("isShareableBook:", &SYLibrary::isShareableBook);
}
