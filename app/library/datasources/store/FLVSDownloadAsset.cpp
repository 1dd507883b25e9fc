/*
 * Turns store downloads into asset records and keeps their progress and state current while the
 * download runs. The static functions read identifiers and URLs out of a download's properties,
 * and the two init functions use them to fill either a record for one download or a record for the
 * collection it belongs to. Records form a tree: a parent owns its children, and a child points
 * back weakly. A change of a child's progress, paused, waiting or canceled state makes the parent
 * work out its own state again from its children. Each record guards its state with its own lock,
 * which is released before another record is called.
 */
#include "FLVSDownloadAsset.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <cmath>
#include <cstdio>

OB_REGISTERS(FLVSDownloadAsset);

namespace {

// A null download yields an empty value, so the functions that read through here need no null
// check of their own.
OBValue property(VSDownload* download, std::string_view name) {
    return download ? download->valueForProperty(name) : OBValue();
}

// A store identifier: a number that is not 0, as its decimal string.
std::string identifierString(const OBValue& value) {
    // A value of another type, even a string of digits, counts as no identifier.
    if (!(value.isInteger() || value.isReal())) return {};
    const uint64_t id = value.unsignedLongLongValue();
    // 0 stands for "no identifier": 1234 gives "1234", while 0 gives the empty string that callers
    // test for.
    return id == 0 ? std::string() : std::to_string(id);
}

// A string that is absent or not empty; an empty one is reported and taken as absent.
std::string nonEmptyString(const OBValue& value, const char* method) {
    if (!value.isString()) return {};
    OB_CHECK(!value.string().empty(), method, "Expecting this to either be nil or non empty");
    return value.string();
}

// Progress arrives as a float, and 0.6f widened to double is about 0.60000002, so an exact
// comparison with 0.6 would fail.
bool isNear(double value, double mark) { return std::fabs(value - mark) < 0.001; }

}  // namespace

// --- Naming a store download -----------------------------------------------------------------------

std::string FLVSDownloadAsset::itemIdentifierStringForVSDownload(VSDownload* download) {
    return identifierString(property(download, VSDownloadPropertyStoreItemIdentifier));
}

std::string FLVSDownloadAsset::collectionIdentifierStringForVSDownload(VSDownload* download) {
    return identifierString(property(download, VSDownloadPropertyStoreCollectionIdentifier));
}

std::string FLVSDownloadAsset::libraryIdentifierStringForVSDownload(VSDownload* download) {
    return nonEmptyString(property(download, VSDownloadPropertyLibraryItemIdentifier),
                          "+[FLVSDownloadAsset libraryIdentifierStringForVSDownload:]");
}

Ref<OBURL> FLVSDownloadAsset::permlinkForVSDownload(VSDownload* download) {
    const std::string link = nonEmptyString(property(download, VSDownloadPropertyDownloadPermalink),
                                            "+[FLVSDownloadAsset permlinkForVSDownload:]");
    // An absent link gives null here, so no URL is ever built from an empty string.
    return link.empty() ? nullptr : OBURL::URLWithString(link);
}

// Tries the sources in a fixed order: item identifier, permalink, library identifier, and last the
// address of the download object. A download with item 1234 and a permalink is therefore "1234".
// Changing the order would give the same download another identity.
std::string FLVSDownloadAsset::primaryIdentifierStringForVSDownload(VSDownload* download) {
    if (std::string item = itemIdentifierStringForVSDownload(download); !item.empty()) return item;
    if (Ref<OBURL> link = permlinkForVSDownload(download))
        return FLAssetUtilities::identifierFromPermlink(link->absoluteString());
    if (std::string library = libraryIdentifierStringForVSDownload(download); !library.empty()) return library;
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(download));
    VX_LOG("Using the address of download %s as its primary identifier: the library does not support this well, and "
           "the book may show twice on the bookshelf until its record is removed",
           std::string(address));
    // The address tells downloads apart only while the object lives; it is not stable from one run
    // to the next.
    return address;
}

// The property may hold the URL as a string or as a URL object, and both forms are accepted.
Ref<OBURL> FLVSDownloadAsset::thumbUrlForVSDownload(VSDownload* download) {
    const OBValue value = property(download, VSDownloadPropertyThumbnailImageURL);
    if (value.isString()) return OBURL::URLWithString(value.string());
    return value.objectAs<OBURL>();
}

// Checks the same three sources as primaryIdentifierStringForVSDownload. When this is false, that
// function can only fall back to the address.
bool FLVSDownloadAsset::hasBookIdentificationForVSDownload(VSDownload* download) {
    return !itemIdentifierStringForVSDownload(download).empty() ||
           !libraryIdentifierStringForVSDownload(download).empty() || permlinkForVSDownload(download);
}

bool FLVSDownloadAsset::isExplicitContentForVSDownload(VSDownload* download) {
    return download && download->isExplicitContent();
}

// --- Records ---------------------------------------------------------------------------------------

Ref<FLVSDownloadAsset> FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(
    VSDownload* download, const std::string& dataSourceIdentifier) {
    Ref<FLVSDownloadAsset> asset = adopt(new FLVSDownloadAsset());
    // For the same download this equals the primary identifier of the record made by
    // initCollectionWithVSDownload_dataSourceIdentifier, which is what ties a part to its group.
    asset->_collectionIdentifier = collectionIdentifierStringForVSDownload(download);
    asset->_primaryIdentifier = primaryIdentifierStringForVSDownload(download);
    // The three flags come from one reading of the phase, so at most one of them starts out true.
    // In any other phase, or with a null download, all three are false.
    const std::string phase = download ? download->phase() : std::string();
    asset->_paused = phase == VSDownloadPhasePaused;
    asset->_waiting = phase == VSDownloadPhaseWaiting;
    asset->_finished = phase == VSDownloadPhaseFinished;
    // Goes through the setter so that its filter applies from the start: a download first seen at
    // 0.6 keeps the record's initial progress. No parent is set yet, so nobody is told.
    asset->setProgress(download ? float(download->percentComplete()) : 0.f);
    asset->_bytesTotal = download ? download->bytesTotal() : 0;
    asset->_thumbnailUrl = thumbUrlForVSDownload(download);
    FLVSDownloadAssetFields& f = asset->_fields;
    f.accountID = property(download, VSDownloadPropertyStoreAccountIdentifier).stringValue();
    // Both are empty when the store gave no item identifier, and the branch below depends on that.
    f.storeID = f.assetID = itemIdentifierStringForVSDownload(download);
    if (!f.assetID.empty()) {
        f.temporaryAssetID = libraryIdentifierStringForVSDownload(download);
    } else if (Ref<OBURL> link = permlinkForVSDownload(download)) {
        // Without an item identifier the permalink supplies the temporary one. It is derived just
        // as in primaryIdentifierStringForVSDownload, so the two agree.
        f.temporaryAssetID = FLAssetUtilities::identifierFromPermlink(link->absoluteString());
    }
    const OBValue storeURL = property(download, VSDownloadPropertyStoreURL);
    f.url = storeURL.isString() ? OBURL::URLWithString(storeURL.string()) : storeURL.objectAs<OBURL>();
    f.dataSourceIdentifier = dataSourceIdentifier;
    f.author = property(download, VSDownloadPropertyArtistName).string();
    f.genre = property(download, VSDownloadPropertyGenre).string();
    f.title = f.sortTitle = property(download, VSDownloadPropertyTitle).string();
    f.kind = property(download, VSDownloadPropertyKind).string();
    f.isSample = property(download, VSDownloadPropertyIsSample).boolValue();
    f.state = FLAssetStateDownloading;
    f.isExplicit = OBValue(isExplicitContentForVSDownload(download));
    f.dataSourceInsertionDate = OBDate::now();
    // Must come after the kind is set, since the content type is derived from it.
    asset->_updateContentTypeFromKind();
    asset->_setPurchaseDateWithDownload(download);
    return asset;
}

// Builds the group record from any one of its downloads, reading the collection's name and artist
// in place of the item's. Phase, progress and byte count are not taken from the download, because
// they describe one part only; the group's progress, paused and waiting states come later from its
// children.
Ref<FLVSDownloadAsset> FLVSDownloadAsset::initCollectionWithVSDownload_dataSourceIdentifier(
    VSDownload* download, const std::string& dataSourceIdentifier) {
    Ref<FLVSDownloadAsset> asset = adopt(new FLVSDownloadAsset());
    FLVSDownloadAssetFields& f = asset->_fields;
    f.accountID = property(download, VSDownloadPropertyStoreAccountIdentifier).stringValue();
    // One value serves as all three identifiers, and it is empty if the download names no
    // collection.
    f.assetID = f.storeID = asset->_primaryIdentifier = collectionIdentifierStringForVSDownload(download);
    const OBValue storeURL = property(download, VSDownloadPropertyStoreURL);
    f.url = storeURL.isString() ? OBURL::URLWithString(storeURL.string()) : storeURL.objectAs<OBURL>();
    f.dataSourceIdentifier = dataSourceIdentifier;
    f.title = f.sortTitle = property(download, VSDownloadPropertyCollectionName).string();
    f.genre = property(download, VSDownloadPropertyGenre).string();
    f.kind = property(download, VSDownloadPropertyKind).string();
    asset->_thumbnailUrl = thumbUrlForVSDownload(download);
    f.author = property(download, VSDownloadPropertyCollectionArtistName).string();
    f.state = FLAssetStateDownloading;
    f.dataSourceInsertionDate = OBDate::now();
    asset->_updateContentTypeFromKind();
    asset->_setPurchaseDateWithDownload(download);
    return asset;
}

void FLVSDownloadAsset::_updateContentTypeFromKind() {
    // isAudiobook() takes and releases the lock itself, so it has to be called before the lock is
    // taken here. For other kinds the content type keeps its initial value.
    if (isAudiobook()) {
        std::lock_guard hold(_lock);
        _fields.contentType = FLAssetContentTypeAudiobook;
    }
}

// Accepts the date as a number of seconds since the reference date or as a date object. The number
// is read as a whole one, so a fraction is lost, and 0 counts as no date.
void FLVSDownloadAsset::_setPurchaseDateWithDownload(VSDownload* download) {
    const OBValue value = property(download, VSDownloadPropertyPurchaseDate);
    std::lock_guard hold(_lock);
    if (value.isInteger() || value.isReal()) {
        if (const int64_t seconds = value.longLongValue(); seconds != 0)
            _fields.purchaseDate = OBDate::withTimeIntervalSinceReferenceDate(double(seconds));
    } else if (value.isDate()) {
        _fields.purchaseDate = value.date();
    }
    // Covers a missing property, a 0 and a value of another type, so a new record gets the current
    // time instead of no date.
    if (!_fields.purchaseDate) _fields.purchaseDate = OBDate::now();
}

// Takes the member by reference and copies it while the lock is held, so callers get a value of
// their own that later writes don't touch. Don't call it with the lock already held.
template <class T>
T FLVSDownloadAsset::read(const T& member) const {
    std::lock_guard hold(_lock);
    return member;
}

// Makes one locked getter for each entry of the field list. The getter's name is also the member's
// name in _fields, so the two must be renamed together.
#define FL_VS_DOWNLOAD_ASSET_GETTER(kind, getter, key) \
    fl_asset_detail::kind FLVSDownloadAsset::getter() const { return read(_fields.getter); }
FL_ASSET_REQUIRED_FIELDS(FL_VS_DOWNLOAD_ASSET_GETTER)
#undef FL_VS_DOWNLOAD_ASSET_GETTER

FLVSDownloadAssetFields FLVSDownloadAsset::fields() const { return read(_fields); }
Ref<OBURL> FLVSDownloadAsset::thumbnailUrl() const { return read(_thumbnailUrl); }
int64_t FLVSDownloadAsset::bytesTotal() const { return read(_bytesTotal); }
bool FLVSDownloadAsset::isAudiobook() const { return read(_fields.kind) == VSDownloadKindAudiobook; }
float FLVSDownloadAsset::progress() const { return read(_progress); }
bool FLVSDownloadAsset::isPaused() const { return read(_paused); }
bool FLVSDownloadAsset::isWaiting() const { return read(_waiting); }
bool FLVSDownloadAsset::isCanceled() const { return read(_canceled); }
bool FLVSDownloadAsset::isFinished() const { return read(_finished); }
// Turns the weak pointer into a strong one under the lock. The result is null if there is no
// parent or it has gone; otherwise the parent stays alive while the caller holds it.
Ref<FLVSDownloadAsset> FLVSDownloadAsset::parent() const {
    std::lock_guard hold(_lock);
    return _parent.lock();
}

// Returns a copy of the list, so a caller can loop over it without the lock while children are
// added or removed.
std::vector<Ref<FLVSDownloadAsset>> FLVSDownloadAsset::children() const { return read(_childAssets); }

// --- Progress and phases ---------------------------------------------------------------------------

void FLVSDownloadAsset::setProgress(float progress) {
    // The store reports these two marks while it hands a book over; they are no real progress.
    const double value = progress;
    // A skipped value leaves the old progress in place and tells no parent. The margin is 0.001,
    // so 0.6005 is skipped and 0.602 is stored.
    if (isNear(value, 0.6) || isNear(value, 0.8)) return;
    {
        std::lock_guard hold(_lock);
        _progress = progress;
    }
    // The lock must be released by now: the parent reads this child back through its getters,
    // which take the same lock.
    tellParent();
}

void FLVSDownloadAsset::setPaused(bool paused) {
    {
        std::lock_guard hold(_lock);
        _paused = paused;
    }
    tellParent();
}

void FLVSDownloadAsset::setWaiting(bool waiting) {
    {
        std::lock_guard hold(_lock);
        // An unchanged value returns early and spares the parent a new pass over its children.
        // setPaused has no such check and tells the parent every time.
        if (_waiting == waiting) return;
        _waiting = waiting;
    }
    tellParent();
}

void FLVSDownloadAsset::setCanceled(bool canceled) {
    {
        std::lock_guard hold(_lock);
        if (_canceled == canceled) return;
        _canceled = canceled;
    }
    tellParent();
}

// Doesn't tell the parent, whose update reads only progress, paused and waiting from its children.
void FLVSDownloadAsset::setFinished(bool finished) {
    std::lock_guard hold(_lock);
    _finished = finished;
}

// The strong reference keeps the parent alive for the whole call, even if its other owners let go
// meanwhile.
void FLVSDownloadAsset::tellParent() {
    if (Ref<FLVSDownloadAsset> up = parent()) up->_childProgressDidUpdate();
}

// Recomputes a group from its children: progress is their plain average, whatever their size in
// bytes, and the group is paused or waiting only if every child is. Children at 0.5 and 0.1, with
// one of them paused, give 0.3 and a group that is not paused.
void FLVSDownloadAsset::_childProgressDidUpdate() {
    const std::vector<Ref<FLVSDownloadAsset>> kids = children();
    // Without children the average would divide by 0, and both flags would come out true.
    if (kids.empty()) return;
    float sum = 0;
    bool allPaused = true, allWaiting = true;
    for (const auto& child : kids) {
        sum += child->progress();
        allPaused = allPaused && child->isPaused();
        allWaiting = allWaiting && child->isWaiting();
    }
    // Called before the lock is taken, because setProgress takes it too. It also passes the change
    // on to this record's own parent, if there is one.
    setProgress(sum / float(kids.size()));
    std::lock_guard hold(_lock);
    _paused = allPaused;
    _waiting = allWaiting;
}

// --- The audiobook group ---------------------------------------------------------------------------

void FLVSDownloadAsset::addChild(FLVSDownloadAsset* child) {
    // A record that was its own child would call itself without end on the first progress change.
    if (!child || child == this) return;
    {
        std::lock_guard hold(_lock);
        _childAssets.push_back(Ref<FLVSDownloadAsset>(child));
    }
    // The two locks are taken one after the other, never together, so two threads linking records
    // can't block each other.
    std::lock_guard hold(child->_lock);
    // Weak on purpose: the parent already holds the child strongly, and a strong pointer back
    // would keep both alive forever. The group's progress is not recomputed here; that waits for
    // the next change a child reports.
    child->_parent = Weak<FLVSDownloadAsset>(this);
}

void FLVSDownloadAsset::removeFromParent() {
    Ref<FLVSDownloadAsset> up;
    {
        std::lock_guard hold(_lock);
        // The parent is taken and the link cleared in one locked step, so of two simultaneous
        // calls only one goes on to edit the parent's list.
        up = _parent.lock();
        _parent = Weak<FLVSDownloadAsset>();
    }
    if (!up) return;
    std::lock_guard hold(up->_lock);
    // Drops the parent's strong reference, which may be the last one to this record.
    std::erase_if(up->_childAssets, [this](const Ref<FLVSDownloadAsset>& c) { return c.get() == this; });
}

std::string FLVSDownloadAsset::description() const {
    // One locked copy, so the fields printed below belong to the same moment; the progress is read
    // separately.
    const FLVSDownloadAssetFields f = fields();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<FLVSDownloadAsset=" + std::string(address) + " primaryIdentifier=" + _primaryIdentifier +
           " assetID=" + f.assetID + " temporaryAssetID=" + f.temporaryAssetID + " title=" + f.title +
           " progress=" + std::to_string(progress()) + ">";
}

void FLVSDownloadAsset::obRegister(OBRegistry& r) {
    // The runtime knows the methods by these strings, so renaming a C++ method must leave them as
    // they are. The colon in "setProgress:" marks its one argument.
    r.def<FLVSDownloadAsset, OBObject>("FLVSDownloadAsset")
        .factory(nullptr)
        .adopts("FLAsset")
        .exposed("isAudiobook", &FLVSDownloadAsset::isAudiobook)
        .exposed("progress", &FLVSDownloadAsset::progress)
        .exposed("setProgress:", &FLVSDownloadAsset::setProgress);
}
