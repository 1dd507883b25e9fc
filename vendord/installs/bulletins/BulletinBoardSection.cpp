/*
 * Keeps one section's bulletins as an ordered list in memory, writes the whole list back to the
 * store's preferences after a change, and passes posts, updates and withdrawals on to the
 * section's proxy. The list is read from the preferences on first use. The list and the proxy have
 * no lock: changes are dispatched to the section's queue, and the methods that work on the list
 * directly rely on their caller being on that queue already. Dispatched blocks hold a reference to
 * the section, so it lives until they have run.
 */
#include "vendord/installs/bulletins/BulletinBoardSection.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSBulletinSectionProxy.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"

#include <algorithm>

OB_REGISTERS(BulletinBoardSection);

namespace {
Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }
}  // namespace

// The queue's name reads _sectionID, which works because that member is declared before
// _dispatchQueue and so is initialised first. With a null queue the section creates one of its
// own.
BulletinBoardSection::BulletinBoardSection(std::string identifier, OBDispatchQueue* queue)
    : _sectionID(std::move(identifier)),
      _dispatchQueue(queue ? Ref<OBDispatchQueue>(queue) : obDispatchQueueCreate("com.orivane.vendord.BulletinBoardSection:" + _sectionID)) {}

Ref<BulletinBoardSection> BulletinBoardSection::initWithSectionIdentifier_dispatchQueue(std::string identifier, OBDispatchQueue* queue) {
    return adopt(new BulletinBoardSection(std::move(identifier), queue));
}

Ref<Bulletin> BulletinBoardSection::rebuild(const OBValue& stored) const {
    // The section identifier picks the class, so what is stored for com.orivane.Music comes back
    // with its media types and post count. An entry that isn't a dictionary gives null, which
    // loading skips.
    if (_sectionID == mediaSocialSectionIdentifier) return MediaSocialBulletin::initWithBulletinDictionary(stored);
    return Bulletin::initWithBulletinDictionary(stored);
}

std::vector<Ref<Bulletin>>& BulletinBoardSection::_bulletins() {
    if (_loaded) return *_loaded;
    // Set before the preferences are read, so a missing or mistyped stored value leaves an empty
    // list that counts as loaded and isn't read again.
    _loaded.emplace();
    OBValue stored = storeDefaults()->objectForKey(_userDefaultsKey());
    if (!stored.isArray()) return *_loaded;
    // The newest are kept when the stored list is longer than a section holds.
    const OBArray& all = stored.array();
    // With 267 stored entries, first is 11 and entries 11 to 266 are considered. Entries that
    // can't be rebuilt are dropped after this cut, so the result can be shorter than 256.
    size_t first = all.size() > maximumBulletins ? all.size() - maximumBulletins : 0;
    for (size_t i = first; i < all.size(); ++i)
        if (Ref<Bulletin> bulletin = rebuild(all[i])) _loaded->push_back(std::move(bulletin));
    return *_loaded;
}

void BulletinBoardSection::_saveUserDefaults() {
    // A list never loaded has nothing to save; writing here would replace the stored bulletins
    // with an empty list.
    if (!_loaded) return;
    OBArray stored;
    for (const auto& bulletin : *_loaded) stored.push_back(OBValue(bulletin->copyBulletinDictionary()));
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setObject(OBValue(std::move(stored)), _userDefaultsKey());
    defaults->synchronize();
}

// Gives the earliest bulletin of the record, or the list's end. The iterator holds only until the
// list next changes, so use it within the same block on the queue.
std::vector<Ref<Bulletin>>::iterator BulletinBoardSection::find(const std::string& recordID) {
    auto& list = _bulletins();
    return std::find_if(list.begin(), list.end(), [&](const Ref<Bulletin>& b) { return b->recordID() == recordID; });
}

std::vector<Ref<Bulletin>> BulletinBoardSection::existingBulletins() {
    std::vector<Ref<Bulletin>> copy;
    // Waits for the queue, so changes dispatched earlier are in the copy. Called from the queue
    // itself, it would wait for its own block to end.
    obDispatchSync(_dispatchQueue.get(), [&] { copy = _bulletins(); });
    return copy;
}

void BulletinBoardSection::postBulletin(Ref<Bulletin> bulletin) {
    if (!bulletin) return;
    Ref<BulletinBoardSection> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, bulletin] {
        auto& list = self->_bulletins();
        // Appends even when the record is already in the list, so one record can occur several
        // times.
        list.push_back(bulletin);
        if (list.size() > maximumBulletins) list.erase(list.begin());
        self->_saveUserDefaults();
        // Without a proxy the bulletin is stored but not published.
        if (self->_proxy) self->_proxy->addBulletin_forDestinations(bulletin->newBulletinRequest(), bulletin->destinations());
    });
}

void BulletinBoardSection::updateBulletin(Ref<Bulletin> bulletin) {
    if (!bulletin) return;
    Ref<BulletinBoardSection> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, bulletin] {
        // Looking up first also loads the list; fetching it on the next line returns the same
        // vector, so the iterator stays valid.
        auto found = self->find(bulletin->recordID());
        auto& list = self->_bulletins();
        if (found != list.end()) *found = bulletin;
        else list.push_back(bulletin);
        // Only the append can make the list too long; a replacement leaves its size and order
        // alone.
        if (list.size() > maximumBulletins) list.erase(list.begin());
        self->_saveUserDefaults();
        if (self->_proxy) self->_proxy->modifyBulletin(bulletin->newBulletinRequest());
    });
}

void BulletinBoardSection::removeBulletinWithRecordID(std::string recordID) {
    Ref<BulletinBoardSection> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, recordID] {
        auto found = self->find(recordID);
        if (found != self->_bulletins().end()) {
            self->_bulletins().erase(found);
            self->_saveUserDefaults();
        }
        // Asked even when the list holds no such record, so something still shown from before can
        // be withdrawn.
        if (self->_proxy) self->_proxy->withdrawBulletinsWithRecordID(recordID);
    });
}

void BulletinBoardSection::removeAllBulletins() {
    Ref<BulletinBoardSection> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        auto& list = self->_bulletins();
        if (self->_proxy)
            for (const auto& bulletin : list) self->_proxy->withdrawBulletinsWithRecordID(bulletin->recordID());
        // Cleared after the loop, which still needs the record identifiers.
        list.clear();
        self->_saveUserDefaults();
    });
}

void BulletinBoardSection::setDataProviderProxy(Ref<PSBulletinSectionProxy> proxy) {
    Ref<BulletinBoardSection> self(this);
    // Goes through the queue like the changes, so blocks dispatched before this one still see the
    // old proxy, or none.
    obDispatchAsync(_dispatchQueue.get(), [self, proxy] {
        if (self->_proxy != proxy) self->_proxy = proxy;
    });
}

OBArray BulletinBoardSection::bulletinsWithRequestParameters(const OBDictionary& parameters) {
    if (parameters[PSBulletinRequestDestinationKey].longLongValue() != 2) return {};
    const auto& list = _bulletins();
    int64_t maximum = parameters[PSBulletinRequestMaximumCountKey].longLongValue();
    // A negative count becomes 0 before the cast; -1 cast directly would be a huge size and let
    // the whole list through.
    size_t n = std::min(list.size(), size_t(std::max<int64_t>(maximum, 0)));
    const OBValue& since = parameters[PSBulletinRequestSinceDateKey];
    OBArray answer;
    for (size_t i = 0; i < n; ++i) {
        OBDictionary request = list[i]->newBulletinRequest();
        // The date filters within the first n and doesn't extend the search: for dates 100 to 500,
        // a count of 3 and a since date of 200, the first three are looked at and the second and
        // third returned. An equal date passes, and without a date nothing is filtered.
        if (!since.isDate() || list[i]->creationDate().timeIntervalSinceReferenceDate() >= since.date().timeIntervalSinceReferenceDate())
            answer.push_back(OBValue(std::move(request)));
    }
    return answer;
}

void BulletinBoardSection::bulletinsClearedWithRecordIDs(const OBArray& recordIDs) {
    auto& list = _bulletins();
    for (const OBValue& recordID : recordIDs) {
        if (!recordID.isString()) continue;
        // The latest of that record goes.
        for (size_t i = list.size(); i-- > 0;)
            if (list[i]->recordID() == recordID.string()) {
                // Each identifier removes at most one bulletin: clearing b from b, a, c, b erases
                // index 3 and keeps index 0. The proxy isn't told, since the clearing came from
                // the notification centre.
                list.erase(list.begin() + long(i));
                break;
            }
    }
    _saveUserDefaults();
}

OBDictionary BulletinBoardSection::defaultSectionInfo() const {
    return OBDictionary{{"SectionType", int64_t(0)}, {"PushSettings", int64_t(45)}, {"SectionIdentifier", _sectionID}};
}

OBDictionary BulletinBoardSection::sectionParameters() const {
    return OBDictionary{{"MessageNumberOfLines", int64_t(2)}, {"UsesVariableLayout", true}};
}

OBArray BulletinBoardSection::sortDescriptors() const { return {OBValue(OBDictionary{{"Key", "date"}, {"Ascending", false}})}; }

void BulletinBoardSection::obRegister(OBRegistry& r) {
    using S = BulletinBoardSection;
    // Posting, updating and setting the proxy are not exposed here; they are reached from C++.
    r.def<S, OBObject>("BulletinBoardSection")
        .adopts("PSBulletinDataProvider")
        .exposed("sectionIdentifier", &S::sectionIdentifier)
        .exposed("bulletinsWithRequestParameters:", &S::bulletinsWithRequestParameters)
        .exposed("bulletinsClearedWithRecordIDs:", &S::bulletinsClearedWithRecordIDs)
        .exposed("defaultSectionInfo", &S::defaultSectionInfo)
        .exposed("sectionParameters", &S::sectionParameters)
        .exposed("sortDescriptors", &S::sortDescriptors)
        .exposed("removeBulletinWithRecordID:", &S::removeBulletinWithRecordID)
        .exposed("removeAllBulletins", &S::removeAllBulletins);
}
