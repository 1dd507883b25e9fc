#pragma once
// The course-material container: what the library knows of each course book,
// by permlink, kept in one binary plist so it survives launches, and the books
// themselves: each file of the documents folder of Skyvault's course container
// that carries a permlink attribute (another device puts the file there with its
// attributes; a book not on this device is its placeholder's item).

#include "platform/core/OBObject.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class SYEduCloudBookItem;

inline constexpr std::string_view kSYEduCloudContainerItemsPath = "/var/mobile/Library/Shelvery/MelodexU/Items.plist";
// What a course book's file carries; text of at most kSYEduCloudBookItemMaximumAttributeBytes, the
// book type as a decimal SYBookType.
inline constexpr std::string_view kSYEduCloudBookItemPermlinkAttribute = "com.orivane.Folians.permlink";
inline constexpr std::string_view kSYEduCloudBookItemTitleAttribute = "com.orivane.Folians.title";
inline constexpr std::string_view kSYEduCloudBookItemAuthorAttribute = "com.orivane.Folians.author";
inline constexpr std::string_view kSYEduCloudBookItemBookTypeAttribute = "com.orivane.Folians.bookType";
inline constexpr size_t kSYEduCloudBookItemMaximumAttributeBytes = 4096;

class SYEduCloudContainer : public OBObject {
public:
    // "sharedEduCloudContainer": the container of the current device root.
    static Ref<SYEduCloudContainer> sharedEduCloudContainer();
    static Ref<SYEduCloudContainer> makeWithPath(std::string hostPath);

    // "bookItemForPermlink:": the item of a permlink, or none.
    Ref<SYEduCloudBookItem> bookItemForPermlink(const std::string& permlink);
    // "addBookItemWithPermlink:": the item of a permlink, made when missing (not yet saved).
    Ref<SYEduCloudBookItem> addBookItemWithPermlink(const std::string& permlink);
    // "updateBookItem:error:": saves the item; false with the write's error.
    bool updateBookItem_error(SYEduCloudBookItem* item, Ref<OBError>* outError);

    // --- The cloud side --------------------------------------------------------------------------
    // The documents folder of the course container (host path); none when signed out or opted out.
    std::optional<std::string> documentsPath() const;
    // "allBookItems": every course book in the container, by file name.
    std::vector<Ref<SYEduCloudBookItem>> allBookItems();
    // "bookItemsForPermlinks:": those of the permlinks, in the container's order.
    std::vector<Ref<SYEduCloudBookItem>> bookItemsForPermlinks(const std::vector<std::string>& permlinks);
    // "bookItemForPath:": the book of a file (or its placeholder) directly inside the documents
    // folder, never through a link; none for any other path.
    Ref<SYEduCloudBookItem> bookItemForPath(const std::string& path);
    // "removeBookItem:error:": deletes the book's file from the container (and so from the cloud)
    // under a coordinated write, and forgets the item.
    bool removeBookItem_error(SYEduCloudBookItem* item, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    explicit SYEduCloudContainer(std::string path) : _path(std::move(path)) {}
    // The item of one documents entry (logical name), merged with what the plist keeps.
    Ref<SYEduCloudBookItem> cloudItem(const std::string& documents, const std::string& name, const OBDictionary& kept);
    std::string _path;
    std::mutex _mutex;
};
