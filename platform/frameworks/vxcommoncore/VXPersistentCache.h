#pragma once
// One persistent cache file of images (and their stored bytes) by key. The file
// is a SQLite database of ours: a table of items (key, type, bytes, time stored)
// and one of facts naming the format, so a damaged or foreign file is told
// apart; either is made anew, and reads meanwhile miss. Safe to use from any
// thread; several processes may use one file at once.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class GFImage;
class OBRegistry;

// The forms an image is stored in.
inline constexpr std::string_view kPNGType = "kPNGType";
inline constexpr std::string_view kJPGType = "kJPGType";
// 16 bits a pixel, 1 of alpha and 5 each of red, green and blue (our own packing).
inline constexpr std::string_view kARGB1555Type = "kARGB1555Type";

class VXPersistentCache : public OBObject {
public:
    // Opens (or makes) the file; maxSize bounds the stored bytes (0: no bound), the
    // oldest items going first. Null only when the file cannot be made at all.
    static Ref<VXPersistentCache> makeWithPath_maxSize(std::string path, uint64_t maxSize);
    ~VXPersistentCache() override;

    const std::string& path() const noexcept { return _path; }

    bool hasItemForKey(const std::string& key);
    // A new image, or null; the resource size is the stored bytes' length, the cost to charge for it.
    Ref<GFImage> copyGFImageForKey_resourceSize(const std::string& key, uint64_t* resourceSize);
    // The bytes stored under the key, as encoded (a PNG, a JPEG, or the 16-bit packing).
    std::optional<OBData> dataForKey(const std::string& key);
    // Stores the image encoded in the form the type names; false for an unknown type or a failed write.
    bool insertGFImage_forKey_mimeType(GFImage* image, const std::string& key, std::string_view mimeType);
    // Drops one item (a damaged one, say); false when the file cannot be written.
    bool removeItemForKey(const std::string& key);
    void clear();

    static void obRegister(OBRegistry&);

private:
    struct Database;
    VXPersistentCache(std::string path, uint64_t maxSize);
    bool open();
    void makeAnew();
    // Runs a step on the database; a damaged file is made anew and the step answers its fallback.
    template <class T, class F>
    T guarded(T fallback, F&& step);
    std::optional<std::pair<std::string, OBData>> itemForKey(const std::string& key);
    void trimToMaxSize();

    std::string _path;
    uint64_t _maxSize;
    std::mutex _lock;
    std::unique_ptr<Database> _db;
};
