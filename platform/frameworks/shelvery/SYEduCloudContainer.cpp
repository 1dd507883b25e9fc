#include "SYEduCloudContainer.h"

#include "SYEduCloudBookItem.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

#include <map>

OB_REGISTERS(SYEduCloudContainer);

namespace {

OBDictionary readItems(const std::string& path) {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return plist.isDictionary() ? plist.dictionary() : OBDictionary();
}

}  // namespace

Ref<SYEduCloudContainer> SYEduCloudContainer::sharedEduCloudContainer() {
    static std::mutex mutex;
    static std::map<std::string, Ref<SYEduCloudContainer>> made;
    const std::string path = OBDeviceRoot::hostPath(kSYEduCloudContainerItemsPath);
    std::lock_guard<std::mutex> hold(mutex);
    Ref<SYEduCloudContainer>& container = made[path];
    if (!container) container = makeWithPath(path);
    return container;
}

Ref<SYEduCloudContainer> SYEduCloudContainer::makeWithPath(std::string hostPath) {
    return adopt(new SYEduCloudContainer(std::move(hostPath)));
}

Ref<SYEduCloudBookItem> SYEduCloudContainer::bookItemForPermlink(const std::string& permlink) {
    if (permlink.empty()) return nullptr;
    std::lock_guard<std::mutex> hold(_mutex);
    const OBDictionary items = readItems(_path);
    const OBValue* stored = items.find(permlink);
    return stored && stored->isDictionary() ? SYEduCloudBookItem::makeWithDictionary(permlink, *stored) : nullptr;
}

Ref<SYEduCloudBookItem> SYEduCloudContainer::addBookItemWithPermlink(const std::string& permlink) {
    if (permlink.empty()) return nullptr;
    if (auto known = bookItemForPermlink(permlink)) return known;
    return SYEduCloudBookItem::makeWithPermlink(permlink);
}

bool SYEduCloudContainer::updateBookItem_error(SYEduCloudBookItem* item, Ref<OBError>* outError) {
    if (!item || item->permlink().empty())
        return obSetError(outError, OBError::make("SYEduCloudContainerErrorDomain", 1, "No book item"));
    std::lock_guard<std::mutex> hold(_mutex);
    OBDictionary items = readItems(_path);
    items.set(item->permlink(), item->dictionaryRepresentation());
    OBFileManager::defaultManager()->createDirectoryAtPath(_path.substr(0, _path.rfind('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(items)), _path,
                                                                             OBPropertyListBinaryFormat_v1_0, outError);
}

void SYEduCloudContainer::obRegister(OBRegistry& r) {
    r.def<SYEduCloudContainer, OBObject>("SYEduCloudContainer")
        .classMethod("sharedEduCloudContainer", &SYEduCloudContainer::sharedEduCloudContainer)
        .exposed("bookItemForPermlink:", &SYEduCloudContainer::bookItemForPermlink)
        .exposed("updateBookItem:error:", &SYEduCloudContainer::updateBookItem_error);
}
