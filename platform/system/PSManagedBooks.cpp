/*
 * Stores the managed books as an XML property list whose root dictionary holds the entry array
 * under one key. setBooks replaces the whole list and then announces it; books reads the file anew
 * on each call and answers an empty array for contents of another shape.
 */
#include "platform/system/PSManagedBooks.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"

#include <filesystem>

namespace {

constexpr std::string_view kBooksKey = "Books";

}  // namespace

std::string PSManagedBooks::storePath() { return OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/Managed.plist"); }

bool PSManagedBooks::setBooks(const OBArray& entries, Ref<OBError>* outError) {
    const std::string path = storePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const OBValue contents(OBDictionary{{std::string(kBooksKey), OBValue(entries)}});
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(contents, path, OBPropertyListXMLFormat_v1_0, outError))
        return false;
    if (PSNotifyCenter* center = PSNotifyCenter::shared()) center->post(PSManagedBooksDidChangeNotification);
    return true;
}

OBArray PSManagedBooks::books() {
    const OBValue contents = OBPropertyListSerialization::propertyListWithContentsOfFile(storePath(), 0, nullptr, nullptr);
    // The conditional makes a temporary value, which the reference keeps alive to the end of the
    // function.
    const OBValue& books = contents.isDictionary() ? contents[kBooksKey] : OBValue();
    return books.isArray() ? books.array() : OBArray{};
}
