#include "SYLibrary.h"

#include "SYEduCloudBookItem.h"
#include "SYEduCloudContainer.h"
#include "VXLibraryPlist.h"

#include "platform/core/OBError.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBFileManager.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSDevice.h"

OB_REGISTERS(SYLibrary);

Ref<SYLibrary> SYLibrary::defaultLibrary() {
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
        if (!title.empty()) item->setTitle(title);
        saved = container->updateBookItem_error(item.get(), &error);
    }
    if (result) result(saved, error);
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
        .exposed("isMultiUser", &SYLibrary::isMultiUser)
        .exposed("isShareableBook:", &SYLibrary::isShareableBook);
}
