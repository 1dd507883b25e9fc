#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

OB_REGISTERS(VXPersistentCache);

namespace {

// The value of the "format" fact; a file with another (or none) is not ours.
constexpr std::string_view VXPersistentCacheFormat = "VXPersistentCache 1";
// How long a writer waits for another process's transaction.
constexpr int VXPersistentCacheBusyMilliseconds = 5000;
constexpr double VXPersistentCacheJPEGQuality = 0.9;

// The 16-bit packing: "VX15", width and height (32-bit little-endian), then each
// pixel from the top left as a little-endian word A RRRRR GGGGG BBBBB, colour straight.
constexpr char kARGB1555Magic[4] = {'V', 'X', '1', '5'};
constexpr size_t kARGB1555HeaderSize = 12;
// No bitmap is wider or taller (the drawing layer refuses more), so sizes read from a file are bounded.
constexpr uint64_t kMaximumSide = 32767;

void putWord32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t word32At(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

uint16_t pack1555(GFPixel p) {
    if (p.alpha < 128) return 0;
    auto straight = [&](uint8_t c) { return unsigned(c) * 255 / p.alpha; };
    return uint16_t(0x8000 | (straight(p.red) >> 3) << 10 | (straight(p.green) >> 3) << 5 | straight(p.blue) >> 3);
}

uint8_t widen5(unsigned v) { return uint8_t(v << 3 | v >> 2); }

OBData encode1555(const GFImage& image) {
    std::vector<uint8_t> out(kARGB1555Magic, kARGB1555Magic + 4);
    putWord32(out, uint32_t(image.width()));
    putWord32(out, uint32_t(image.height()));
    out.reserve(kARGB1555HeaderSize + image.width() * image.height() * 2);
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            uint16_t v = pack1555(image.pixelAt(x, y));
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        }
    return OBData(out.data(), out.size());
}

// Null for bytes that are not a whole packing of a size a bitmap may have.
Ref<GFImage> decode1555(const OBData& data) {
    const uint8_t* p = data.bytes();
    if (data.length() < kARGB1555HeaderSize || std::memcmp(p, kARGB1555Magic, 4) != 0) return nullptr;
    uint64_t width = word32At(p + 4), height = word32At(p + 8);
    if (width == 0 || height == 0 || width > kMaximumSide || height > kMaximumSide) return nullptr;
    if (data.length() - kARGB1555HeaderSize != width * height * 2) return nullptr;
    std::vector<uint32_t> pixels(width * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        unsigned v = p[kARGB1555HeaderSize + 2 * i] | p[kARGB1555HeaderSize + 2 * i + 1] << 8;
        if (!(v & 0x8000)) continue;  // clear
        pixels[i] = 0xff000000u | uint32_t(widen5(v >> 10 & 31)) << 16 | uint32_t(widen5(v >> 5 & 31)) << 8 | widen5(v & 31);
    }
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels.data()),
                                   width * 4);
}

std::optional<OBData> encode(const GFImage& image, std::string_view type) {
    Ref<OBError> error;
    OBData data;
    if (type == kPNGType)
        data = image.pngData(&error);
    else if (type == kJPGType)
        data = image.jpegData(VXPersistentCacheJPEGQuality, &error);
    else if (type == kARGB1555Type)
        data = encode1555(image);
    else
        return std::nullopt;
    if (error) return std::nullopt;
    return data;
}

Ref<GFImage> decode(const OBData& data, std::string_view type) {
    if (type == kARGB1555Type) return decode1555(data);
    return GFImage::makeWithData(data, 1, nullptr);
}

bool isDamage(const SQLite::Exception& e) {
    int code = e.getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Whether the file's tables are this cache's, of its format.
bool hasCacheFormat(SQLite::Database& db) {
    if (!db.tableExists("VXCacheFact") || !db.tableExists("VXCacheItem")) return false;
    SQLite::Statement fact(db, "SELECT value FROM VXCacheFact WHERE name = 'format'");
    return fact.executeStep() && fact.getColumn(0).getString() == VXPersistentCacheFormat;
}

void removeFiles(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix, ec);
}

}  // namespace

struct VXPersistentCache::Database {
    SQLite::Database db;
    // Look-ups come by the dozen (a strip's thumbnails, a page's neighbours): compiled once, made after the
    // database and so finalized before it closes.
    std::optional<SQLite::Statement> selectItem, selectPresence;
    explicit Database(const std::string& path) : db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        db.setBusyTimeout(VXPersistentCacheBusyMilliseconds);
    }
    SQLite::Statement& prepared(std::optional<SQLite::Statement>& slot, const char* sql) {
        if (!slot) slot.emplace(db, sql);
        return *slot;
    }
};

namespace {

// A kept statement is reset as soon as it has answered, even by an exception: one left stepping would hold
// its read snapshot of the log.
struct ResetWhenDone {
    SQLite::Statement& statement;
    ~ResetWhenDone() { statement.tryReset(); }
};

}  // namespace

Ref<VXPersistentCache> VXPersistentCache::makeWithPath_maxSize(std::string path, uint64_t maxSize) {
    Ref<VXPersistentCache> cache = adopt(new VXPersistentCache(std::move(path), maxSize));
    if (cache->open()) return cache;
    cache->makeAnew();
    return cache->_db ? cache : nullptr;
}

VXPersistentCache::VXPersistentCache(std::string path, uint64_t maxSize) : _path(std::move(path)), _maxSize(maxSize) {}

VXPersistentCache::~VXPersistentCache() = default;

// Opens the file as it is: false when it is damaged, not SQLite, or another format.
bool VXPersistentCache::open() {
    try {
        auto database = std::make_unique<Database>(_path);
        SQLite::Database& db = database->db;
        db.exec("PRAGMA journal_mode=WAL");
        // A cache: in WAL a commit that only reaches the log stays whole, so no flush to the disk for each image
        // (a crash may lose the last few, which are drawn again).
        db.exec("PRAGMA synchronous=NORMAL");
        // A file made before is only read: the write lock (and its sync) is taken only to make the tables, so a
        // look-up opening the file does not wait behind a write in progress.
        if (db.execAndGet("SELECT count(*) FROM sqlite_master").getInt() == 0) {
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            if (db.execAndGet("SELECT count(*) FROM sqlite_master").getInt() == 0) {
                db.exec("CREATE TABLE VXCacheFact (name TEXT PRIMARY KEY, value TEXT)");
                db.exec("CREATE TABLE VXCacheItem (key TEXT PRIMARY KEY, type TEXT NOT NULL, data BLOB NOT NULL)");
                SQLite::Statement fact(db, "INSERT INTO VXCacheFact (name, value) VALUES ('format', ?)");
                fact.bind(1, std::string(VXPersistentCacheFormat));
                fact.exec();
            } else if (!hasCacheFormat(db)) {
                return false;
            }
            transaction.commit();
        } else if (!hasCacheFormat(db)) {
            return false;
        }
        _db = std::move(database);
        return true;
    } catch (const SQLite::Exception&) {
        return false;
    }
}

void VXPersistentCache::makeAnew() {
    _db.reset();
    removeFiles(_path);
    if (!open()) _db.reset();
}

template <class T, class F>
T VXPersistentCache::guarded(T fallback, F&& step) {
    std::lock_guard guard(_lock);
    if (!_db) makeAnew();
    if (!_db) return fallback;
    try {
        return step(_db->db);
    } catch (const SQLite::Exception& e) {
        if (isDamage(e)) makeAnew();
        return fallback;
    }
}

std::optional<std::pair<std::string, OBData>> VXPersistentCache::itemForKey(const std::string& key) {
    using Item = std::optional<std::pair<std::string, OBData>>;
    return guarded<Item>(std::nullopt, [&](SQLite::Database&) -> Item {
        SQLite::Statement& select = _db->prepared(_db->selectItem, "SELECT type, data FROM VXCacheItem WHERE key = ?");
        ResetWhenDone done{select};
        select.bind(1, key);
        if (!select.executeStep()) return std::nullopt;
        SQLite::Column blob = select.getColumn(1);
        return std::pair{select.getColumn(0).getString(),
                         OBData(static_cast<const uint8_t*>(blob.getBlob()), size_t(blob.getBytes()))};
    });
}

bool VXPersistentCache::hasItemForKey(const std::string& key) {
    return guarded(false, [&](SQLite::Database&) {
        SQLite::Statement& select = _db->prepared(_db->selectPresence, "SELECT 1 FROM VXCacheItem WHERE key = ?");
        ResetWhenDone done{select};
        select.bind(1, key);
        return select.executeStep();
    });
}

std::optional<OBData> VXPersistentCache::dataForKey(const std::string& key) {
    auto item = itemForKey(key);
    if (!item) return std::nullopt;
    return std::move(item->second);
}

Ref<GFImage> VXPersistentCache::copyGFImageForKey_resourceSize(const std::string& key, uint64_t* resourceSize) {
    auto item = itemForKey(key);
    Ref<GFImage> image = item ? decode(item->second, item->first) : nullptr;
    if (resourceSize) *resourceSize = image ? item->second.length() : 0;
    return image;
}

bool VXPersistentCache::insertGFImage_forKey_mimeType(GFImage* image, const std::string& key, std::string_view mimeType) {
    if (!image) return false;
    std::optional<OBData> data = encode(*image, mimeType);
    if (!data || data->length() > size_t(std::numeric_limits<int>::max())) return false;
    bool stored = guarded(false, [&](SQLite::Database& db) {
        SQLite::Statement insert(db, "INSERT OR REPLACE INTO VXCacheItem (key, type, data) VALUES (?, ?, ?)");
        insert.bind(1, key);
        insert.bind(2, std::string(mimeType));
        insert.bind(3, data->bytes(), int(data->length()));
        return insert.exec() == 1;
    });
    if (stored && _maxSize) trimToMaxSize();
    return stored;
}

// Drops the oldest items until the stored bytes are within the bound.
void VXPersistentCache::trimToMaxSize() {
    guarded(0, [&](SQLite::Database& db) {
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
        int64_t total = db.execAndGet("SELECT coalesce(sum(length(data)), 0) FROM VXCacheItem").getInt64();
        SQLite::Statement oldest(db, "SELECT rowid, length(data) FROM VXCacheItem ORDER BY rowid");
        std::vector<int64_t> doomed;
        while (uint64_t(total) > _maxSize && oldest.executeStep()) {
            doomed.push_back(oldest.getColumn(0).getInt64());
            total -= oldest.getColumn(1).getInt64();
        }
        oldest.reset();
        SQLite::Statement remove(db, "DELETE FROM VXCacheItem WHERE rowid = ?");
        for (int64_t rowid : doomed) {
            remove.bind(1, rowid);
            remove.exec();
            remove.reset();
        }
        transaction.commit();
        return 0;
    });
}

bool VXPersistentCache::removeItemForKey(const std::string& key) {
    return guarded(false, [&](SQLite::Database& db) {
        SQLite::Statement remove(db, "DELETE FROM VXCacheItem WHERE key = ?");
        remove.bind(1, key);
        remove.exec();
        return true;
    });
}

void VXPersistentCache::clear() {
    guarded(0, [](SQLite::Database& db) { return db.exec("DELETE FROM VXCacheItem"); });
}

void VXPersistentCache::obRegister(OBRegistry& r) {
    r.def<VXPersistentCache, OBObject>("VXPersistentCache")
        .exposed("hasItemForKey:", &VXPersistentCache::hasItemForKey)
        .exposed("removeItemForKey:", &VXPersistentCache::removeItemForKey)
        .exposed("clear", &VXPersistentCache::clear);
}
