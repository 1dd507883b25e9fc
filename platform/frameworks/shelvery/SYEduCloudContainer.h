#pragma once
// The course-material container: what the library knows of each course book,
// by permlink, kept in one binary plist so it survives launches. The cloud
// side of the container comes with the course-material source.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class SYEduCloudBookItem;

inline constexpr std::string_view kSYEduCloudContainerItemsPath = "/var/mobile/Library/Shelvery/MelodexU/Items.plist";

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

    static void obRegister(OBRegistry&);

private:
    explicit SYEduCloudContainer(std::string path) : _path(std::move(path)) {}
    std::string _path;
    std::mutex _mutex;
};
