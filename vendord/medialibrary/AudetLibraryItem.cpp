/*
 * Holds what the media library import needs to know about one item: its download, file, store
 * metadata, artwork and chapters. The values come from a dictionary, from the setters or from
 * probing the media file, and one lock guards them all. Store metadata is copied on its way in and
 * out, and the outgoing copy is corrected with the probed duration and asset type, so a file has
 * to be probed before the metadata is read for its corrections to show. A separate mapping turns
 * the metadata's kind into the import's media type number.
 */
#include "vendord/medialibrary/AudetLibraryItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <cmath>

OB_REGISTERS(AudetLibraryItem);

namespace {

// The copy is rebuilt from the source's dictionary, and null stays null, so callers need no check
// of their own.
Ref<StoreDownload> copyOf(const StoreDownload* metadata) {
    return metadata ? StoreDownload::initWithDictionary(metadata->dictionary()) : nullptr;
}

// Metadata may arrive as an object or as a plain dictionary. An object is copied, so that the item
// does not hold the caller's instance; any other value gives null, which leaves the item without
// metadata.
Ref<StoreDownload> metadataOfValue(const OBValue& value) {
    if (auto download = value.objectAs<StoreDownload>()) return copyOf(download.get());
    if (value.isDictionary()) return StoreDownload::initWithDictionary(value.dictionary());
    return nullptr;
}

// Numbers of the import's media types.
constexpr int64_t kMediaTypeAudiobook = 2;
constexpr int64_t kMediaTypePodcast = 4;
constexpr int64_t kMediaTypeMusic = 8;
constexpr int64_t kMediaTypeCourse = 32;
constexpr int64_t kMediaTypeVideoPodcast = 256;
constexpr int64_t kMediaTypeTelevisionEpisode = 512;
// The other types here are single bits, but 1032 is 1024 + 8 and so contains the bit of
// kMediaTypeMusic. A bit test for music matches music videos too, while a comparison for equality
// does not.
constexpr int64_t kMediaTypeMusicVideo = 1032;
constexpr int64_t kMediaTypeMovie = 2048;
constexpr int64_t kMediaTypeVideoCourse = 4096;

}  // namespace

// Some keys differ from the property names: the path is read from "mediaPath" and the artwork from
// "artworkData". A string, data or dictionary entry of the wrong type is skipped and its field
// keeps the default. Asset type, duration and chapters are not read here; they come from probing
// or their setters. The fields are written without the lock because no one else can hold the new
// item yet.
Ref<AudetLibraryItem> AudetLibraryItem::initWithDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<AudetLibraryItem> item = make();
    if (dictionary["itemDownloadIdentifier"].isString()) item->_itemDownloadIdentifier = dictionary["itemDownloadIdentifier"].string();
    if (dictionary["mediaPath"].isString()) item->_itemMediaPath = dictionary["mediaPath"].string();
    item->_itemMetadata = metadataOfValue(dictionary["itemMetadata"]);
    item->_libraryPersistentIdentifier = dictionary["libraryPersistentIdentifier"].longLongValue();
    // This goes through the setter rather than the field so that unsupported values are reduced to
    // 0.
    item->setProtectionType(dictionary["protectionType"].longLongValue());
    item->_updateType = dictionary["updateType"].longLongValue();
    item->_downloadType = dictionary["downloadType"].longLongValue();
    if (dictionary["artworkData"].isData()) item->_itemArtworkData = dictionary["artworkData"].data();
    if (dictionary["additionalEntityProperties"].isDictionary())
        item->_additionalEntityProperties = dictionary["additionalEntityProperties"].dictionary();
    return item;
}

// The source's lock is held throughout, so the copy is one consistent state even while another
// thread sets fields. The new item needs no locking, as it is not shared until it is returned.
Ref<AudetLibraryItem> AudetLibraryItem::copy() const {
    Ref<AudetLibraryItem> made = make();
    std::lock_guard guard(_lock);
    made->_itemDownloadIdentifier = _itemDownloadIdentifier;
    made->_itemMediaPath = _itemMediaPath;
    made->_itemMetadata = copyOf(_itemMetadata.get());
    made->_libraryPersistentIdentifier = _libraryPersistentIdentifier;
    made->_protectionType = _protectionType;
    made->_updateType = _updateType;
    made->_downloadType = _downloadType;
    made->_assetType = _assetType;
    made->_durationInSeconds = _durationInSeconds;
    // Chapters are dictionaries within an array, so a deep copy is taken to keep a change inside
    // one item's chapters from reaching the other. The additional entity properties are copied
    // deeply for the same reason.
    made->_chapters = OBValue(_chapters).deepCopy().array();
    made->_itemArtworkData = _itemArtworkData;
    made->_additionalEntityProperties = OBValue(_additionalEntityProperties).deepCopy().dictionary();
    return made;
}

// Each accessor takes the lock for itself and hands out its result by value. Two getter calls in a
// row are therefore not one snapshot, and code that needs fields that belong together has to read
// them under a single hold, as copy() does. Accessors that do more than store or return a value
// are written out by hand.
#define AUDET_ITEM_FIELD(Type, getter, setter, field)            \
    Type AudetLibraryItem::getter() const {                      \
        std::lock_guard guard(_lock);                            \
        return field;                                            \
    }                                                            \
    void AudetLibraryItem::setter(Type value) {                  \
        std::lock_guard guard(_lock);                            \
        field = std::move(value);                                \
    }
AUDET_ITEM_FIELD(std::string, itemDownloadIdentifier, setItemDownloadIdentifier, _itemDownloadIdentifier)
AUDET_ITEM_FIELD(std::string, itemMediaPath, setItemMediaPath, _itemMediaPath)
AUDET_ITEM_FIELD(int64_t, libraryPersistentIdentifier, setLibraryPersistentIdentifier, _libraryPersistentIdentifier)
AUDET_ITEM_FIELD(int64_t, updateType, setUpdateType, _updateType)
AUDET_ITEM_FIELD(int64_t, downloadType, setDownloadType, _downloadType)
AUDET_ITEM_FIELD(int64_t, assetType, setAssetType, _assetType)
AUDET_ITEM_FIELD(double, durationInSeconds, setDurationInSeconds, _durationInSeconds)
AUDET_ITEM_FIELD(OBArray, chapters, setChapters, _chapters)
AUDET_ITEM_FIELD(OBData, itemArtworkData, setItemArtworkData, _itemArtworkData)
AUDET_ITEM_FIELD(OBDictionary, additionalEntityProperties, setAdditionalEntityProperties, _additionalEntityProperties)
#undef AUDET_ITEM_FIELD

int64_t AudetLibraryItem::protectionType() const {
    std::lock_guard guard(_lock);
    return _protectionType;
}

// Only 1 and 2 are kept; anything else, such as 3 or -1, is stored as 0. Readers of the field can
// rely on it being 0, 1 or 2.
void AudetLibraryItem::setProtectionType(int64_t type) {
    std::lock_guard guard(_lock);
    _protectionType = (type == 1 || type == 2) ? type : 0;
}

// The copy is made before the lock is taken, which keeps the hold short. Passing null clears the
// metadata, and passing the very object already held changes nothing.
void AudetLibraryItem::setItemMetadata(const StoreDownload* metadata) {
    Ref<StoreDownload> copied = copyOf(metadata);
    std::lock_guard guard(_lock);
    if (_itemMetadata.get() == metadata) return;
    _itemMetadata = std::move(copied);
}

// The corrections are made on a copy and the stored metadata stays as it was set. Changes a caller
// makes to the result are lost unless it hands them back through setItemMetadata. Without metadata
// the result is null, even if a file has been probed.
Ref<StoreDownload> AudetLibraryItem::itemMetadata() const {
    Ref<StoreDownload> copied;
    double duration;
    int64_t assetType;
    {
        // Metadata, duration and asset type are taken under one hold so they belong together; the
        // corrections then work on locals with the lock released.
        std::lock_guard guard(_lock);
        copied = copyOf(_itemMetadata.get());
        duration = _durationInSeconds;
        assetType = _assetType;
    }
    if (!copied) return nullptr;
    // The file's own duration, where it has one that fits the store's 32-bit milliseconds.
    const double milliseconds = duration * 1000.0;
    // A duration of 200.0019 seconds is written as 200001, the fraction being cut off and not
    // rounded. Zero, a negative duration or one too large, such as 5,000,000 seconds, leaves the
    // metadata's own value in place.
    if (duration > 1.1920928955078125e-7 && milliseconds < 4294967295.0)
        copied->setValue_forMetadataKey(OBValue(int64_t(std::trunc(milliseconds))), VSDownloadMetadataKeyDurationInMilliseconds);
    const std::string kind = copied->kind();
    // Only the two podcast kinds follow the file's content: a podcast whose file has a video track
    // becomes a video podcast, and a video podcast with sound alone becomes a podcast. With an
    // asset type of neither audio nor video the kind stays as it was.
    if (kind == VSDownloadKindPodcast || kind == VSDownloadKindVideoPodcast) {
        if (assetType == AudetLibraryItemAssetTypeVideo) copied->setKind(VSDownloadKindVideoPodcast);
        else if (assetType == AudetLibraryItemAssetTypeAudio) copied->setKind(VSDownloadKindPodcast);
    }
    return copied;
}

bool AudetLibraryItem::hasItemArtwork() const {
    std::lock_guard guard(_lock);
    return !_itemArtworkData.empty();
}

// A null value removes the property, so this setter leaves no null entries behind. Removing one
// that is absent changes nothing.
void AudetLibraryItem::setValue_forAdditionalEntityProperty(const OBValue& value, const std::string& property) {
    std::lock_guard guard(_lock);
    if (value.isNull()) _additionalEntityProperties.erase(property);
    else _additionalEntityProperties.set(property, value);
}

// An item counts as downloading while it is new and has no file. Setting a media path or another
// update type ends that state, whereas probing a file does not, since it leaves the item's path
// alone.
bool AudetLibraryItem::isDownloading() const {
    std::lock_guard guard(_lock);
    return _itemMediaPath.empty() && _updateType == AudetLibraryItemUpdateTypeNew;
}

// The file is probed before the lock is taken, so slow file access does not block other users of
// the item. If the probe fails, the values of an earlier one stay.
void AudetLibraryItem::loadPropertiesFromMediaPath(const std::string& path) {
    OBMediaProbeResult probed;
    if (!OBMediaProbe::probe(path, &probed, nullptr)) return;
    size_t videoTracks = 0, audioTracks = 0;
    for (const OBMediaTrackInfo& track : probed.tracks) {
        if (track.mediaType == OBMediaTypeVideo) ++videoTracks;
        else if (track.mediaType == OBMediaTypeAudio) ++audioTracks;
    }
    // The probe leaves a file's cover and chapter pictures out of its tracks, so every video
    // track it names is picture content.
    const int64_t assetType = videoTracks ? AudetLibraryItemAssetTypeVideo
                              : audioTracks ? AudetLibraryItemAssetTypeAudio
                                            : AudetLibraryItemAssetTypeNone;
    // The list starts empty, so a file without chapters clears those of a file probed before.
    OBArray chapters;
    for (const OBMediaChapterInfo& chapter : probed.chapters)
        chapters.push_back(OBValue::dictionary({{std::string(VM3ImportChapterTitleKey), chapter.title},
                                                {std::string(VM3ImportChapterStartTimeKey), chapter.start},
                                                {std::string(VM3ImportChapterDurationKey), chapter.duration}}));
    // The three results are stored under one hold, so itemMetadata cannot combine the duration of
    // one file with the asset type of another.
    std::lock_guard guard(_lock);
    _assetType = assetType;
    _chapters = std::move(chapters);
    _durationInSeconds = probed.duration;
}

// The course flag matters only for the two podcast kinds: a video podcast marked as a course gives
// 4096 instead of 256. Null metadata and kinds not listed here fall back to music, 8. The kind is
// used as given, so metadata from itemMetadata() yields the type that matches the probed file.
int64_t AudetLibraryItem::mediaTypeForStoreDownload(const StoreDownload* metadata) {
    if (!metadata) return kMediaTypeMusic;
    const std::string kind = metadata->kind();
    const bool course = metadata->valueForMetadataKey(VSDownloadMetadataKeyPodcastType).stringValue() == VSDownloadPodcastTypeCourse;
    if (kind == VSDownloadKindPodcast) return course ? kMediaTypeCourse : kMediaTypePodcast;
    if (kind == VSDownloadKindVideoPodcast) return course ? kMediaTypeVideoCourse : kMediaTypeVideoPodcast;
    if (kind == VSDownloadKindAudiobook) return kMediaTypeAudiobook;
    if (kind == VSDownloadKindMovie) return kMediaTypeMovie;
    if (kind == VSDownloadKindTelevisionEpisode) return kMediaTypeTelevisionEpisode;
    if (kind == VSDownloadKindMusicVideo) return kMediaTypeMusicVideo;
    return kMediaTypeMusic;
}

// The fields are read directly under one hold, so the printed values belong together; the getters
// would each take the lock again.
std::string AudetLibraryItem::description() const {
    std::lock_guard guard(_lock);
    return "<AudetLibraryItem download=" + _itemDownloadIdentifier + " path=" + _itemMediaPath +
           " pid=" + std::to_string(_libraryPersistentIdentifier) + " updateType=" + std::to_string(_updateType) + ">";
}

// Access by name uses the same accessors as C++ code, so a protection type of 5 set this way is
// still stored as 0, and itemMetadata gives the corrected copy. Metadata has no setter by name and
// is supplied through initWithDictionary: instead.
void AudetLibraryItem::obRegister(OBRegistry& r) {
    r.def<AudetLibraryItem, OBObject>("AudetLibraryItem")
        .property("itemDownloadIdentifier", &AudetLibraryItem::itemDownloadIdentifier, &AudetLibraryItem::setItemDownloadIdentifier)
        .property("itemMediaPath", &AudetLibraryItem::itemMediaPath, &AudetLibraryItem::setItemMediaPath)
        .property("libraryPersistentIdentifier", &AudetLibraryItem::libraryPersistentIdentifier,
                  &AudetLibraryItem::setLibraryPersistentIdentifier)
        .property("protectionType", &AudetLibraryItem::protectionType, &AudetLibraryItem::setProtectionType)
        .property("updateType", &AudetLibraryItem::updateType, &AudetLibraryItem::setUpdateType)
        .property("downloadType", &AudetLibraryItem::downloadType, &AudetLibraryItem::setDownloadType)
        .exposed("itemMetadata", &AudetLibraryItem::itemMetadata)
        .exposed("isDownloading", &AudetLibraryItem::isDownloading)
        .exposed("hasItemArtwork", &AudetLibraryItem::hasItemArtwork)
        .exposed("loadPropertiesFromMediaPath:", &AudetLibraryItem::loadPropertiesFromMediaPath)
        .classMethod("initWithDictionary:", &AudetLibraryItem::initWithDictionary);
}
