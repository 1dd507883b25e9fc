#pragma once
// The file forms of the Skyvault layer: bounded property-list files written atomically,
// an item's description (the same form in the cloud and in a device's placeholder), and
// reading what another device left without following its links.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;

// The placeholder of an item whose content is not on the device: "NAME.skyvault".
inline constexpr std::string_view PSSkyvaultPlaceholderExtension = "skyvault";

// What the cloud knows of an item besides its bytes.
struct PSSkyvaultItemInfo {
    std::string name;
    int64_t size = 0;
    OBDictionary extendedAttributes;  // name → data
    std::optional<OBData> thumbnail;  // the 1024 × 1024 image
    OBDictionary dictionary() const;
    // None, logged, for a description that is broken or out of bounds.
    static std::optional<PSSkyvaultItemInfo> fromDictionary(const OBDictionary& d);
};

class PSSkyvaultFiles : public OBObject {
public:
    // Bounds on what a description from outside may hold.
    static constexpr int64_t kMaximumItemSize = int64_t(1) << 40;
    static constexpr size_t kMaximumDescriptionBytes = 8u << 20;
    static constexpr size_t kMaximumAttributes = 64;
    static constexpr size_t kMaximumAttributeBytes = 64u << 10;
    static constexpr size_t kMaximumThumbnailBytes = 4u << 20;

    // Empty for a missing, oversized, linked or broken file.
    static OBDictionary readDictionary(const std::string& path);
    // Atomic, with the folders made.
    static bool writeDictionary(const std::string& path, const OBDictionary& d);

    static std::optional<PSSkyvaultItemInfo> readItemInfo(const std::string& path);
    // A local file's description: its user attributes and the thumbnail kept beside it.
    static PSSkyvaultItemInfo describeFile(const std::string& path, std::string_view name, int64_t size,
                                           const std::string& thumbnailPath);
    // Puts a staged item (a folder holding "content") in place as `item`, with its description.
    static bool publishStagedItem(const std::string& staging, const std::string& item, const PSSkyvaultItemInfo& info);
    static bool writeItemInfo(const std::string& path, const PSSkyvaultItemInfo& info);

    // A regular file that is not a link, and its size.
    static std::optional<int64_t> regularFileSize(const std::string& path);
    // Copies `length` bytes at `offset` from one file to another (made when missing), never
    // through a link; answers the bytes copied or -1.
    static int64_t copyRange(const std::string& from, const std::string& to, int64_t offset, int64_t length);
    static bool makeFolders(const std::string& path);

    static void obRegister(OBRegistry&);

private:
    PSSkyvaultFiles() = default;
};
