/*
 * Joins two sources of course books: a plist keyed by permlink, with what the library added, and
 * the files of the Skyvault documents folder, whose extended attributes describe the book. Lookups
 * by file build a new item from both; a lookup by permlink reads the plist alone. The plist is not
 * cached but read again under _mutex for each lookup or change. That mutex is not recursive, so a
 * method holding it must not call another that takes it. Changes to an item are kept only once
 * updateBookItem_error saves them.
 */
#include "SYEduCloudContainer.h"

#include "SYEduCloudBookItem.h"
#include "SYPathExtensionFromBookType.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSFileCoordinator.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

OB_REGISTERS(SYEduCloudContainer);

namespace {

OBDictionary readItems(const std::string& path) {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    // A missing file, or one whose root is not a dictionary, counts as no items.
    return plist.isDictionary() ? plist.dictionary() : OBDictionary();
}

const std::string kPlaceholderSuffix = "." + std::string(PSSkyvaultPlaceholderExtension);

// A plain name of the documents folder: one component, not hidden.
bool isPlainName(const std::string& name) {
    // The dot rule also drops "." and "..", the slash rule keeps a joined path directly inside the
    // folder, and a NUL would cut the path short in lstat.
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool isRegularFileNoLink(const std::string& path) {
    struct stat st;
    // lstat does not follow a link in the last component, so a symbolic link to a regular file is
    // refused.
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The logical names of the folder's books: a file, or the placeholder of one not here.
std::vector<std::string> documentNames(const std::string& documents) {
    // The set sorts the names and merges a file with its placeholder: Far.pdf and Far.pdf.skyvault
    // give one Far.pdf.
    std::set<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(documents, ec)) {
        std::string name = entry.path().filename().string();
        if (!isPlainName(name) || !isRegularFileNoLink(entry.path().string())) continue;
        if (name.ends_with(kPlaceholderSuffix)) name.resize(name.size() - kPlaceholderSuffix.size());
        if (isPlainName(name)) names.insert(name);
    }
    return {names.begin(), names.end()};
}

// A bounded text attribute of the file, "" when missing, too long or not text.
std::string textAttribute(const std::string& path, std::string_view name) {
    std::optional<OBData> value = OBFileManager::defaultManager()->extendedAttribute(path, name);
    // A value of exactly 4096 bytes passes; one of 4097 counts as missing rather than being cut.
    if (!value || value->length() > kSYEduCloudBookItemMaximumAttributeBytes) return {};
    std::string text(reinterpret_cast<const char*>(value->bytes()), value->length());
    return text.find('\0') == std::string::npos ? text : std::string();
}

int64_t bookTypeOf(const std::string& text) {
    // One digit or nothing: "1" gives 1, while "", "01" and "12" give SYBookTypeUnknown. The digit
    // must also have a path extension, so a number that stands for no type is unknown too.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return SYBookTypeUnknown;
    const int64_t type = text[0] - '0';
    return SYPathExtensionFromBookType(type).empty() ? SYBookTypeUnknown : type;
}

}  // namespace

// Keeps one container per resolved path for the life of the process. When the device root changes,
// the path differs and another container is made. Callers under one root share the object and so
// its _mutex, which keeps their plist updates from overwriting each other.
Ref<SYEduCloudContainer> SYEduCloudContainer::sharedEduCloudContainer() {
    static std::mutex mutex;
    static std::map<std::string, Ref<SYEduCloudContainer>> made;
    const std::string path = OBDeviceRoot::hostPath(kSYEduCloudContainerItemsPath);
    std::lock_guard<std::mutex> hold(mutex);
    // A new path gets a null entry here; the reference lets the next line fill it in place.
    Ref<SYEduCloudContainer>& container = made[path];
    if (!container) container = makeWithPath(path);
    return container;
}

Ref<SYEduCloudContainer> SYEduCloudContainer::makeWithPath(std::string hostPath) {
    return adopt(new SYEduCloudContainer(std::move(hostPath)));
}

// Returns a new object each time, so changes to it are not seen by other callers until saved. It
// comes from the plist alone and has no path, author or book type.
Ref<SYEduCloudBookItem> SYEduCloudContainer::bookItemForPermlink(const std::string& permlink) {
    if (permlink.empty()) return nullptr;
    std::lock_guard<std::mutex> hold(_mutex);
    const OBDictionary items = readItems(_path);
    const OBValue* stored = items.find(permlink);
    return stored && stored->isDictionary() ? SYEduCloudBookItem::makeWithDictionary(permlink, *stored) : nullptr;
}

Ref<SYEduCloudBookItem> SYEduCloudContainer::addBookItemWithPermlink(const std::string& permlink) {
    if (permlink.empty()) return nullptr;
    // The lookup takes and releases _mutex itself, so none is held here. Two calls for an unsaved
    // permlink give two separate items, and the one saved last replaces the other's entry.
    if (auto known = bookItemForPermlink(permlink)) return known;
    return SYEduCloudBookItem::makeWithPermlink(permlink);
}

bool SYEduCloudContainer::updateBookItem_error(SYEduCloudBookItem* item, Ref<OBError>* outError) {
    if (!item || item->permlink().empty())
        return obSetError(outError, OBError::make("SYEduCloudContainerErrorDomain", 1, "No book item"));
    // One hold of the lock covers reading, changing and writing; otherwise two updates could start
    // from the same contents and the later write would lose the earlier item.
    std::lock_guard<std::mutex> hold(_mutex);
    OBDictionary items = readItems(_path);
    // Replaces the whole entry, so a field emptied on the item also disappears from the plist.
    items.set(item->permlink(), item->dictionaryRepresentation());
    // The folder may not exist before the first save. If it cannot be made, the write below fails
    // and reports it.
    OBFileManager::defaultManager()->createDirectoryAtPath(_path.substr(0, _path.rfind('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(items)), _path,
                                                                             OBPropertyListBinaryFormat_v1_0, outError);
}

std::optional<std::string> SYEduCloudContainer::documentsPath() const {
    Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), PSSkyvaultCourseContainerIdentifier);
    if (!container || !container->filePath()) return std::nullopt;
    // The folder is named, not checked; when it is absent allBookItems returns an empty list.
    return *container->filePath() + "/Documents";
}

Ref<SYEduCloudBookItem> SYEduCloudContainer::cloudItem(const std::string& documents, const std::string& name,
                                                       const OBDictionary& kept) {
    const std::string path = documents + "/" + name;
    // A file on the device wins over its placeholder. With no Far.pdf there, physical becomes
    // Far.pdf.skyvault and the attributes are read from it, while the item's path stays Far.pdf.
    const std::string physical = isRegularFileNoLink(path) ? path : path + kPlaceholderSuffix;
    if (!isRegularFileNoLink(physical)) return nullptr;
    const std::string permlink = textAttribute(physical, kSYEduCloudBookItemPermlinkAttribute);
    // The permlink is what makes a file a course book and is the key to its stored entry; without
    // one the file is passed over.
    if (permlink.empty()) return nullptr;
    const OBValue* stored = kept.find(permlink);
    Ref<SYEduCloudBookItem> item = stored && stored->isDictionary() ? SYEduCloudBookItem::makeWithDictionary(permlink, *stored)
                                                                    : SYEduCloudBookItem::makeWithPermlink(permlink);
    item->setPath(path);
    // A title on the file replaces the stored one, which otherwise stays. Author and book type are
    // not stored, so they come from the file alone, empty or unknown when missing.
    if (std::string title = textAttribute(physical, kSYEduCloudBookItemTitleAttribute); !title.empty())
        item->setTitle(std::move(title));
    item->setAuthor(textAttribute(physical, kSYEduCloudBookItemAuthorAttribute));
    item->setBookType(bookTypeOf(textAttribute(physical, kSYEduCloudBookItemBookTypeAttribute)));
    return item;
}

std::vector<Ref<SYEduCloudBookItem>> SYEduCloudContainer::allBookItems() {
    std::vector<Ref<SYEduCloudBookItem>> items;
    const std::optional<std::string> documents = documentsPath();
    if (!documents) return items;
    std::lock_guard<std::mutex> hold(_mutex);
    const OBDictionary kept = readItems(_path);
    for (const std::string& name : documentNames(*documents))
        if (Ref<SYEduCloudBookItem> item = cloudItem(*documents, name, kept)) items.push_back(std::move(item));
    return items;
}

std::vector<Ref<SYEduCloudBookItem>> SYEduCloudContainer::bookItemsForPermlinks(const std::vector<std::string>& permlinks) {
    const std::set<std::string> wanted(permlinks.begin(), permlinks.end());
    std::vector<Ref<SYEduCloudBookItem>> items = allBookItems();
    // The result keeps the order of file names, not that of the request. Repeated permlinks add
    // nothing, and two files with the same permlink both stay.
    std::erase_if(items, [&](const Ref<SYEduCloudBookItem>& item) { return !wanted.count(item->permlink()); });
    return items;
}

Ref<SYEduCloudBookItem> SYEduCloudContainer::bookItemForPath(const std::string& path) {
    const std::optional<std::string> documents = documentsPath();
    if (!documents || path.empty()) return nullptr;
    // Paths are compared part by part without being resolved, so Documents/../Documents/A.epub has
    // a different parent and is refused even though it leads to the same file.
    const std::filesystem::path given(path);
    std::string name = given.filename().string();
    // Only a direct entry of the documents folder, as given: no "..", no other folder.
    if (given.parent_path() != std::filesystem::path(*documents) || !isPlainName(name)) return nullptr;
    // A placeholder's path names the same book, so Far.pdf.skyvault is looked up as Far.pdf.
    if (name.ends_with(kPlaceholderSuffix)) name.resize(name.size() - kPlaceholderSuffix.size());
    if (!isPlainName(name)) return nullptr;
    std::lock_guard<std::mutex> hold(_mutex);
    return cloudItem(*documents, name, readItems(_path));
}

bool SYEduCloudContainer::removeBookItem_error(SYEduCloudBookItem* item, Ref<OBError>* outError) {
    // Looks the book up again from its path: the file must be there now and carry the item's
    // permlink. An item held since before another book took that path therefore deletes nothing.
    Ref<SYEduCloudBookItem> found = item ? bookItemForPath(item->path()) : nullptr;
    if (!found || found->permlink() != item->permlink())
        return obSetError(outError, OBError::make("SYEduCloudContainerErrorDomain", 2, "No such book in the course container"));
    Ref<OBURL> url = OBURL::fileURLWithPath(found->path());
    const bool removed = PSFileCoordinator::make()->coordinateWritingItemAtURL_options_error_byAccessor(
        url.get(), PSFileCoordinatorWritingForDeleting, outError, [&](const Ref<OBURL>&) {
            // A book not on the device has no file of its own: the coordinated deletion takes it from the cloud.
            if (isRegularFileNoLink(found->path())) OBFileManager::defaultManager()->removeItemAtPath(found->path());
        });
    // The plist entry goes only after the coordinated write succeeds, so a failure keeps what the
    // library knows. _mutex is taken only now and is not held during the coordination.
    if (!removed) return false;
    std::lock_guard<std::mutex> hold(_mutex);
    OBDictionary items = readItems(_path);
    // A book whose item was never saved has no entry, so there is nothing to write.
    if (!items.find(found->permlink())) return true;
    items.erase(found->permlink());
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(std::move(items)), _path,
                                                                             OBPropertyListBinaryFormat_v1_0, outError);
}

void SYEduCloudContainer::obRegister(OBRegistry& r) {
    r.def<SYEduCloudContainer, OBObject>("SYEduCloudContainer")
        .classMethod("sharedEduCloudContainer", &SYEduCloudContainer::sharedEduCloudContainer)
        .exposed("bookItemForPermlink:", &SYEduCloudContainer::bookItemForPermlink)
        .exposed("updateBookItem:error:", &SYEduCloudContainer::updateBookItem_error)
        .exposed("allBookItems", &SYEduCloudContainer::allBookItems)
        .exposed("bookItemsForPermlinks:", &SYEduCloudContainer::bookItemsForPermlinks)
        .exposed("bookItemForPath:", &SYEduCloudContainer::bookItemForPath)
        .exposed("removeBookItem:error:", &SYEduCloudContainer::removeBookItem_error);
}
