#pragma once
// The media library's files, one schema for the app and vendord:
// "/var/mobile/Library/MediaLibrary/MediaLibrary.sqlitedb" (WAL), beside
// "AccountCache.sqlitedb" and the "Artwork/" folder. Only this class opens
// them. Every write runs in one immediate transaction that bumps the library
// revision and records its entity changes, then posts
// "vyn.media-library.changed" on the notification hub. A damaged library is
// kept aside and a new one made with a new sync validity.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBError;
struct sqlite3;
struct sqlite3_stmt;

inline constexpr std::string_view OBMediaLibraryChangedNotifyName = "vyn.media-library.changed";
inline constexpr std::string_view OBMediaLibraryErrorDomain = "OBMediaLibraryErrorDomain";

// The importer's media types (what items store) and the query's (what filters and changes use).
enum OBMediaLibraryImportedMediaType : int64_t {
    OBImportedMediaTypeAudiobook = 2,
    OBImportedMediaTypePodcast = 4,
    OBImportedMediaTypeMusic = 8,
    OBImportedMediaTypeAudioCourse = 32,
    OBImportedMediaTypeVideoPodcast = 256,
    OBImportedMediaTypeTelevisionEpisode = 512,
    OBImportedMediaTypeMusicVideo = 1032,
    OBImportedMediaTypeMovie = 2048,
    OBImportedMediaTypeVideoCourse = 4096,
};
enum OBMediaType : uint64_t {
    OBMediaTypeMusic = 1,
    OBMediaTypePodcast = 2,
    OBMediaTypeAudioBook = 4,
    OBMediaTypeAudioCourse = 8,
    OBMediaTypeAnyAudio = 0xff,
    OBMediaTypeMovie = 1 << 8,
    OBMediaTypeTVShow = 1 << 9,
    OBMediaTypeVideoPodcast = 1 << 10,
    OBMediaTypeMusicVideo = 1 << 11,
    OBMediaTypeVideoCourse = 1 << 12,
    OBMediaTypeAnyVideo = 0xff00,
};

// Entity kinds of the change log.
enum OBMediaLibraryEntityKind : int64_t {
    OBMediaLibraryEntityItem = 0,
    OBMediaLibraryEntityAlbum = 1,
    OBMediaLibraryEntityContainer = 2,
};
// Chapter kinds.
enum OBMediaChapterKind : int64_t {
    OBMediaChapterKindTitle = 1,
    OBMediaChapterKindArtwork = 2,
    OBMediaChapterKindURL = 3,
    OBMediaChapterKindDescription = 4,
};

class OBMediaLibraryStore : public OBObject {
public:
    static constexpr int SchemaVersion = 3;

    struct Chapter {
        int64_t kind = OBMediaChapterKindTitle;
        std::string title;
        double start = 0, duration = 0;
        std::string artworkToken, url;
    };
    struct Item {
        int64_t persistentID = 0;
        int64_t mediaType = OBImportedMediaTypeAudiobook;  // the importer's
        std::string title, artist;
        int64_t albumPersistentID = 0;
        std::string albumTitle, albumArtist;  // from the album, on reads
        int64_t trackNumber = 0, trackCount = 0;
        double duration = 0;
        std::string location;  // the file, relative to its base location
        std::string baseLocation;  // a device folder under "/var/mobile/Media"
        double bookmarkTime = 0;
        bool hasBeenPlayed = false;
        int64_t playCount = 0;
        double lastPlayedDate = 0;  // seconds since 2001, 0 never
        double dateAccessed = 0;    // when last listened to, seconds since 2001, 0 never
        std::string artworkToken;
        int64_t storeItemID = 0;
        int64_t likedState = 0;  // on reads; the writer sets it
        // The descriptive values to write, by property name (see detailProperties()); absent ones are
        // stored as "" or 0. Reads leave it empty: itemDetails() has them.
        OBDictionary details;
        std::vector<Chapter> chapters;  // on writes; reads use chapters()
    };
    struct Change {
        int64_t revision = 0;
        int64_t kind = OBMediaLibraryEntityItem;
        int64_t persistentID = 0;
        bool deleted = false;
        uint64_t mediaTypes = 0;  // the query's
    };
    // An equal (one value) or IN (several) filter on a property of the property table.
    struct Filter {
        std::string property;
        std::vector<OBValue> values;
    };

    // The default files under the device root (made when missing).
    static Ref<OBMediaLibraryStore> openDefault(Ref<OBError>* error);
    // The library's folder, a host path.
    static Ref<OBMediaLibraryStore> openInFolder(const std::string& folder, Ref<OBError>* error);
    static std::string defaultFolder();
    ~OBMediaLibraryStore() override;

    // A new random positive 63-bit persistent identifier.
    static int64_t makePersistentID();
    // The one map between the two numberings.
    static uint64_t queryMediaTypeForImportedType(int64_t importedType);
    // The properties filters may name, each a fixed column.
    static bool isFilterableProperty(std::string_view property);
    static std::vector<std::string> filterableProperties();
    // The descriptive item properties kept in columns of their own: store account and playlist identifiers,
    // sort titles, genre, comments, explicit flag, file size, rating, release and purchase dates
    // (seconds since 2001), short and long descriptions.
    static std::vector<std::string> detailProperties();

    std::string syncValidity();
    int64_t revision();

    // Adds an album (found by title, made when missing) with its items and chapters; the new items'
    // persistent identifiers, or none with the error.
    std::optional<std::vector<int64_t>> addItemsToAlbum(const std::string& albumTitle, const std::string& albumArtist,
                                                        std::vector<Item> items, Ref<OBError>* error);
    // Removes the items (and the album once empty) and their files under the Media folders; false,
    // with nothing changed, when a row or a file could not be deleted.
    bool removeItems(const std::vector<int64_t>& persistentIDs, Ref<OBError>* error);
    // Writes item values by property name ("bookmarkTime", "hasBeenPlayed", "playCount", "lastPlayedDate",
    // "dateAccessed").
    bool setItemValues(int64_t persistentID, const OBDictionary& values, Ref<OBError>* error);
    // One more play of the item, played at the date (seconds since 2001): the count grows in the statement, so
    // two processes counting at once lose neither. The new count, or none with the error.
    std::optional<int64_t> incrementPlayCount(int64_t persistentID, double playedDate, Ref<OBError>* error);

    // Items matching every filter and any of the query media types (0: any), in album then track order.
    std::vector<Item> items(const std::vector<Filter>& filters, uint64_t mediaTypes, Ref<OBError>* error = nullptr);
    std::vector<Chapter> chapters(int64_t itemPersistentID, int64_t kind);
    // The descriptive values of an item, by property name; empty when there is no such item.
    OBDictionary itemDetails(int64_t persistentID);
    std::vector<Change> changesAfter(int64_t revision);
    // The host path of an item's file, or "" when its location leaves the Media folders.
    std::string hostPathForItem(const Item& item) const;
    std::string artworkFolder() const { return _folder + "/Artwork"; }
    // Stores artwork bytes under "Artwork/"; the token.
    std::string storeArtwork(const std::string& bytes, const std::string& extension, Ref<OBError>* error);
    std::string hostPathForArtwork(const std::string& token);

    // The account cache beside the library: (dsid, orivane_id).
    bool setAccount(int64_t dsid, const std::string& orivaneID, Ref<OBError>* error);
    std::optional<std::pair<int64_t, std::string>> account();

    // The writer's access (the media-library framework). A write runs in the library's one immediate
    // transaction with one new revision, committed and announced when the block answers true; a write
    // inside another joins it as a savepoint, undone alone when it answers false.
    bool performWrite(const std::function<bool()>& block, Ref<OBError>* error);
    // Inside a write: logs an entity's change under the write's revision.
    void recordEntityChange(int64_t kind, int64_t persistentID, bool deleted, uint64_t mediaTypes);
    // Inside a write: adds one item (its persistent identifier made when 0) to an album, with its store
    // and stats rows and chapters.
    bool insertItem(Item& item, int64_t albumPersistentID, Ref<OBError>* error);
    // Inside a write: the item's chapters become these (kept in their order).
    bool replaceChapters(int64_t itemPersistentID, const std::vector<Chapter>& chapters, Ref<OBError>* error);
    // Inside a write: the album of that title, made when missing; 0 on failure.
    int64_t albumNamed(const std::string& title, const std::string& artist);
    // The base location of a device folder, made when missing (call inside a write).
    int64_t baseLocationID(const std::string& devicePath);
    // Whether a device path lies under "/var/mobile/Media" once links are followed.
    static bool isMediaFolder(const std::string& devicePath);
    // Runs the block with the connection, under the store's lock (reads and statements inside a write).
    void performRead(const std::function<void(sqlite3*)>& block);
    // Under the store's lock (inside performRead or performWrite): the connection's prepared statement for
    // one statement's text, kept for reuse (at most MaximumCachedStatements; past them *owned says the
    // caller finalizes it); null when the text is not exactly one statement.
    static constexpr size_t MaximumCachedStatements = 256;
    sqlite3_stmt* preparedStatement(const std::string& sql, bool* owned);
    // A read-only connection to the library file, the caller's to close; null with the error.
    sqlite3* openReaderConnection(Ref<OBError>* error) const;
    std::string databasePath() const;

    // Another process kept this file aside and made a new one: open the folder again.
    bool isReplaced() const;

    sqlite3* databaseForTesting() const { return _db; }
    static void obRegister(OBRegistry&);

private:
    struct Statement;
    explicit OBMediaLibraryStore(std::string folder) : _folder(std::move(folder)) {}
    bool open(Ref<OBError>* error);
    bool openFile(Ref<OBError>* error);
    bool createSchema(Ref<OBError>* error);
    void keepDamagedAside();
    void finalizeStatements();
    bool exec(const char* sql, Ref<OBError>* error = nullptr);
    Ref<OBError> sqliteError(const std::string& what) const;
    int64_t bumpRevision();
    std::optional<int64_t> itemMediaType(int64_t persistentID, Ref<OBError>* error);
    bool commitAndAnnounce(Ref<OBError>* error);
    std::string itemsSQL(const std::vector<Filter>& filters, uint64_t mediaTypes) const;

    std::string _folder;
    sqlite3* _db = nullptr;
    uint64_t _inode = 0;
    std::recursive_mutex _lock;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
    int _writeDepth = 0;
    int64_t _writeRevision = 0;
};
