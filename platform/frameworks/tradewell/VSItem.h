#pragma once
// An item of the store as its lookups and queues describe it: identifiers,
// kind, title, artist, release date and its images.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;
class VSItemImageCollection;

class VSItem : public OBObject {
public:
    static Ref<VSItem> make() { return adopt(new VSItem()); }
    // From a store answer's item (keys of VSDownloadMetadata); none unless it is a dictionary naming
    // an item or a preorder.
    static Ref<VSItem> initWithItemDictionary(const OBValue& dictionary);

    const std::string& artistName() const noexcept { return _artistName; }
    void setArtistName(std::string name) { _artistName = std::move(name); }
    const std::string& itemKind() const noexcept { return _itemKind; }
    void setItemKind(std::string kind) { _itemKind = std::move(kind); }
    const std::string& itemTitle() const noexcept { return _itemTitle; }
    void setItemTitle(std::string title) { _itemTitle = std::move(title); }
    const std::optional<OBDate>& releaseDate() const noexcept { return _releaseDate; }
    void setReleaseDate(std::optional<OBDate> date) { _releaseDate = date; }
    const std::string& releaseDateString() const noexcept { return _releaseDateString; }
    void setReleaseDateString(std::string text) { _releaseDateString = std::move(text); }
    uint64_t MelodexStoreIdentifier() const noexcept { return _storeIdentifier; }
    void setMelodexStoreIdentifier(uint64_t identifier) { _storeIdentifier = identifier; }
    uint64_t preOrderIdentifier() const noexcept { return _preOrderIdentifier; }
    void setPreOrderIdentifier(uint64_t identifier) { _preOrderIdentifier = identifier; }
    VSItemImageCollection* imageCollection() const noexcept { return _imageCollection.get(); }
    void setImageCollection(Ref<VSItemImageCollection> collection) { _imageCollection = std::move(collection); }

    static void obRegister(OBRegistry&);

private:
    VSItem() = default;
    std::string _artistName;
    std::string _itemKind;
    std::string _itemTitle;
    std::optional<OBDate> _releaseDate;
    std::string _releaseDateString;
    uint64_t _storeIdentifier = 0;
    uint64_t _preOrderIdentifier = 0;
    Ref<VSItemImageCollection> _imageCollection;
};
