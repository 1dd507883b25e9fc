#pragma once
// One of the book manifests ("Purchases.plist", "Books.plist", "Shared.plist"):
// the daemon's cached copy of the file, the changes made to it, and the write
// that puts them into the file. The book app writes the same files, so a write
// reads the file again under the desktop-sync lock and applies the changes
// made since the last write to what is there: nothing the app wrote is lost,
// and changes not yet written survive the app's "changed" notification.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view kEBookManifestChangedNotification = "com.orivane.books.plist.changed";

class EBookManifest : public OBObject {
public:
    // One object per file for the life of the process; none for the shared one while its container cannot be had.
    static Ref<EBookManifest> purchasedBookManifest();
    static Ref<EBookManifest> sharedPurchasedBookManifest();
    static Ref<EBookManifest> syncedBookManifest();
    static Ref<EBookManifest> initWithManifestPath(std::string path);
    ~EBookManifest() override;

    const std::string& manifestPath() const noexcept { return _manifestPath; }
    // The folder the manifest's relative paths lie in.
    std::string manifestDirectory() const;

    void addManifestEntry(const OBDictionary& entry);
    void addManifestEntries(const OBArray& entries);
    // Copies of the entries whose value for the key equals the value (numbers by value), at most `limit` (0 acts as 1).
    OBArray manifestEntriesWithProperty_equalToValue_limitCount(std::string_view key, const OBValue& value, size_t limit);
    // "Path" of the one entry of the permalink (or the item at that version); none when its path would leave the folder.
    std::optional<std::string> bookPathPermalink(const std::string& permalink);
    std::optional<std::string> bookPathForDavuID_withPublicationVersion(const OBValue& storeItemID, const OBValue& version);
    void removeManifestEntryWithStoreItemID(const OBValue& storeItemID);
    void removeManifestEntryWithDownloadPermalink(const std::string& permalink);
    // Sets a key of the first entry whose property equals the value (the install step's change of an entry in place).
    void setValue_forKey_inEntryWithProperty_equalToValue(const OBValue& value, std::string key, std::string property, const OBValue& match);
    // Writes the changes made since the last write; false when nothing could be written (they are kept for the next).
    bool synchronizeData();
    // The changes not yet in the file.
    size_t pendingChangeCount();

    void _invalidateAfterExternalChange();
    std::string description() const override;
    static void obRegister(OBRegistry&);

    struct Change;

private:
    explicit EBookManifest(std::string path);
    static Ref<EBookManifest> sharedManifestAtPath(const std::string& path);
    OBDictionary& _manifest();
    void record(Change change);

    std::string _manifestPath;
    Ref<OBDispatchQueue> _queue;
    int _notifyToken = -1;
    // Both only on the queue.
    std::optional<OBDictionary> _cache;
    std::vector<Change> _pending;
};
