/*
 * Gathers what a database write did and lets two such records be joined or one be copied. The add
 * methods drop null or empty input where they test for it, and otherwise put the value into a
 * plain field or into an optional one that is made at its first use. Download ids whose order
 * matters go through the ordered set, which joins a vector for order with a set for membership.
 * Joining follows the kind of field: arrays are appended, sets united, dictionaries overwritten
 * key by key, and the change types ORed together.
 */
#include "vendord/downloads/database/DownloadsChangeset.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(DownloadsChangeset);

namespace {

// Gives a reference to the optional's value, first filling an empty optional with a
// default-constructed one. Calling it is what turns a field from none into present, so callers
// that must leave a field at none have to test their input beforehand.
template <class T>
T& madeOnFirstUse(std::optional<T>& field) {
    if (!field) field.emplace();
    return *field;
}

// Tests only whether the source is present, not whether it holds anything: a present but empty
// source set still makes the target present. appendArray differs here and leaves the target at
// none.
template <class T>
void uniteSets(std::optional<std::set<T>>& into, const std::optional<std::set<T>>& from) {
    if (from) madeOnFirstUse(into).insert(from->begin(), from->end());
}

// Keeps duplicates and puts the source's elements after the existing ones. An empty source array
// counts as nothing to add, so it doesn't make the target present.
void appendArray(std::optional<OBArray>& into, const std::optional<OBArray>& from) {
    // Both calls yield the same array: the first to run creates it, and the second finds it there.
    if (from && !from->empty()) madeOnFirstUse(into).insert(madeOnFirstUse(into).end(), from->begin(), from->end());
}

// The other's entries over this one's.
void mergeDictionary(std::optional<OBDictionary>& into, const std::optional<OBDictionary>& from) {
    // A present but empty source also leaves the target at none, because the loop that would make
    // it never runs.
    if (!from) return;
    for (const auto& [key, value] : *from) madeOnFirstUse(into).set(key, value);
}

}  // namespace

// Goes through add, so a repeated id in the list is dropped: {5, 6, 5} gives 5, 6.
DownloadIDOrderedSet::DownloadIDOrderedSet(std::initializer_list<int64_t> ids) {
    for (int64_t id : ids) add(id);
}

// Returns true if the id is new, false if it was already held.
bool DownloadIDOrderedSet::add(int64_t id) {
    // The set's insert does the duplicate test and the recording in one step. Only a new id
    // reaches the vector, which is how the vector stays free of duplicates.
    if (!_members.insert(id).second) return false;
    _ids.push_back(id);
    return true;
}

// This set's ids keep their places and the other's new ones follow in the other's order: {1}
// united with {3, 1} gives 1, 3. Uniting a set with itself changes nothing, since each id is
// already a member and the vector being walked doesn't grow.
void DownloadIDOrderedSet::unite(const DownloadIDOrderedSet& other) {
    for (int64_t id : other._ids) add(id);
}

// An unknown id is ignored before the vector is searched. An id that is removed and then added
// again goes to the end, not back to its former place.
void DownloadIDOrderedSet::remove(int64_t id) {
    if (!_members.erase(id)) return;
    std::erase(_ids, id);
}

bool DownloadIDOrderedSet::contains(int64_t id) const { return _members.count(id) > 0; }

// Builds a new set and leaves both operands as they were: {4, 9, 2} minus {9} gives 4, 2.
DownloadIDOrderedSet DownloadIDOrderedSet::minus(const DownloadIDOrderedSet& other) const {
    DownloadIDOrderedSet result;
    for (int64_t id : _ids)
        if (!other.contains(id)) result.add(id);
    return result;
}

// An empty kind is dropped, so callers may pass the kind of a download that has none.
void DownloadsChangeset::addDownloadKind(std::string_view kind) {
    if (!kind.empty()) _changedDownloadKinds.insert(std::string(kind));
}

// Tests for an empty kind before making the field, so an empty kind leaves it at none.
void DownloadsChangeset::addFinishedDownloadKind(std::string_view kind) {
    if (!kind.empty()) madeOnFirstUse(_finishedDownloadKinds).insert(std::string(kind));
}

void DownloadsChangeset::addPolicyChangedDownloadID(int64_t id) { madeOnFirstUse(_policyChangedDownloadIDs).add(id); }
void DownloadsChangeset::addCanceledAudetLibraryDownloadID(int64_t id) { madeOnFirstUse(_canceledAudetLibraryDownloadIDs).insert(id); }
void DownloadsChangeset::addDeletedAudetLibraryDownloadID(int64_t id) { madeOnFirstUse(_deletedAudetLibraryDownloadIDs).insert(id); }

// Null items are dropped here, so the array holds no null that came in this way. This field isn't
// optional: with nothing recorded it is an empty array.
void DownloadsChangeset::addAudetLibraryItem(OBValue item) {
    if (!item.isNull()) _audetLibraryItems.push_back(std::move(item));
}

void DownloadsChangeset::addCanceledAppDataRestoreID(std::string bundleID) {
    madeOnFirstUse(_canceledAppDataRestoreIDs).insert(std::move(bundleID));
}

// A null change is dropped without making the field, so whoever walks the list can use each
// element without a null test.
void DownloadsChangeset::addApplicationWorkspaceChange(Ref<ApplicationWorkspaceChange> change) {
    if (change) madeOnFirstUse(_applicationWorkspaceChanges).push_back(std::move(change));
}

// Common path of the handle methods below: it pairs the type with the handle in a new change
// object. Changes are appended in call order and not deduplicated, so two calls for one handle
// leave two entries.
void DownloadsChangeset::addWorkspaceChange(ApplicationWorkspaceChangeType type, Ref<ApplicationHandle> handle) {
    addApplicationWorkspaceChange(ApplicationWorkspaceChange::initWithChangeType_applicationHandle(type, std::move(handle)));
}

void DownloadsChangeset::addAppPlaceholderWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypeAddPlaceholder, std::move(h)); }
void DownloadsChangeset::addCanceledAppWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypeCanceled, std::move(h)); }
void DownloadsChangeset::addFinishedAppWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypeFinished, std::move(h)); }
void DownloadsChangeset::addFailedAppWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypeFailed, std::move(h)); }
void DownloadsChangeset::addPausedAppWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypePaused, std::move(h)); }
void DownloadsChangeset::addRetryAppWithHandle(Ref<ApplicationHandle> h) { addWorkspaceChange(ApplicationWorkspaceChangeTypeRetry, std::move(h)); }
void DownloadsChangeset::addAppPlaceholderUpdateWithHandle(Ref<ApplicationHandle> h) {
    addWorkspaceChange(ApplicationWorkspaceChangeTypeUpdatePlaceholder, std::move(h));
}

void DownloadsChangeset::addAppWakeRequest(OBValue request) {
    if (!request.isNull()) madeOnFirstUse(_appWakeRequests).push_back(std::move(request));
}

void DownloadsChangeset::addHTTPCookie(OBValue cookie) {
    if (!cookie.isNull()) madeOnFirstUse(_cookies).push_back(std::move(cookie));
}

// Makes the field even when the given array is empty, so a present field doesn't prove there is a
// cookie to delete. Readers have to test for emptiness as well.
void DownloadsChangeset::addDeletedHTTPCookies(const OBArray& cookies) {
    auto& deleted = madeOnFirstUse(_deletedHTTPCookies);
    deleted.insert(deleted.end(), cookies.begin(), cookies.end());
}

// Changes only this changeset; the other is read. The order of calls matters, as later arrays land
// behind earlier ones, later dictionary values win, and the first restore reason stays.
void DownloadsChangeset::unionChangeset(const DownloadsChangeset* other) {
    // Uniting with itself has to stop here: the vector inserts below would be given ranges of the
    // very vector they grow, which the standard library doesn't allow.
    if (!other || other == this) return;
    appendArray(_appWakeRequests, other->_appWakeRequests);
    // The same rule as appendArray, written out because the elements are references to change
    // objects rather than OBValues.
    if (other->_applicationWorkspaceChanges && !other->_applicationWorkspaceChanges->empty()) {
        auto& changes = madeOnFirstUse(_applicationWorkspaceChanges);
        changes.insert(changes.end(), other->_applicationWorkspaceChanges->begin(), other->_applicationWorkspaceChanges->end());
    }
    appendArray(_cookies, other->_cookies);
    appendArray(_deletedHTTPCookies, other->_deletedHTTPCookies);
    _audetLibraryItems.insert(_audetLibraryItems.end(), other->_audetLibraryItems.begin(), other->_audetLibraryItems.end());
    uniteSets(_canceledAppDataRestoreIDs, other->_canceledAppDataRestoreIDs);
    uniteSets(_finishedDownloadKinds, other->_finishedDownloadKinds);
    uniteSets(_deletedAudetLibraryDownloadIDs, other->_deletedAudetLibraryDownloadIDs);
    uniteSets(_canceledAudetLibraryDownloadIDs, other->_canceledAudetLibraryDownloadIDs);
    _changedDownloadKinds.insert(other->_changedDownloadKinds.begin(), other->_changedDownloadKinds.end());
    _statusChangedDownloadIDs.insert(other->_statusChangedDownloadIDs.begin(), other->_statusChangedDownloadIDs.end());
    _updatedDownloadIDs.insert(other->_updatedDownloadIDs.begin(), other->_updatedDownloadIDs.end());
    // Like uniteSets, this makes the field whenever the other has one, even an empty one.
    if (other->_policyChangedDownloadIDs) madeOnFirstUse(_policyChangedDownloadIDs).unite(*other->_policyChangedDownloadIDs);
    _pipelineAdditions.unite(other->_pipelineAdditions);
    _removedDownloadIDs.unite(other->_removedDownloadIDs);
    _removedPersistentDownloadIDs.unite(other->_removedPersistentDownloadIDs);
    _restorableDownloadIDs.unite(other->_restorableDownloadIDs);
    // On a shared key the other's value replaces this one's: {a: 1, c: 1} united with {a: 2, b: 2}
    // gives a: 2, c: 1, b: 2.
    mergeDictionary(_changedDownloadProperties, other->_changedDownloadProperties);
    mergeDictionary(_changedExternalDownloadProperties, other->_changedExternalDownloadProperties);
    _downloadChangeTypes |= other->_downloadChangeTypes;
    // The opposite of the dictionaries: a reason already set here is kept, and the other's is
    // taken only when there is none.
    if (!_restoreReason) _restoreReason = other->_restoreReason;
}

// Lists each field by hand, so a field added to the class has to be added here too, or copies will
// silently lack it.
Ref<DownloadsChangeset> DownloadsChangeset::copy() const {
    // Every field is a value, so the copy shares no collection that changes.
    Ref<DownloadsChangeset> c = make();
    c->_downloadChangeTypes = _downloadChangeTypes;
    c->_changedDownloadKinds = _changedDownloadKinds;
    c->_finishedDownloadKinds = _finishedDownloadKinds;
    c->_audetLibraryItems = _audetLibraryItems;
    c->_pipelineAdditions = _pipelineAdditions;
    // Copied although unionChangeset leaves it out: a copy stands for the same write, restarts
    // included.
    c->_pipelineRestarts = _pipelineRestarts;
    c->_removedDownloadIDs = _removedDownloadIDs;
    c->_removedPersistentDownloadIDs = _removedPersistentDownloadIDs;
    c->_restorableDownloadIDs = _restorableDownloadIDs;
    c->_statusChangedDownloadIDs = _statusChangedDownloadIDs;
    c->_updatedDownloadIDs = _updatedDownloadIDs;
    c->_policyChangedDownloadIDs = _policyChangedDownloadIDs;
    c->_canceledAudetLibraryDownloadIDs = _canceledAudetLibraryDownloadIDs;
    c->_deletedAudetLibraryDownloadIDs = _deletedAudetLibraryDownloadIDs;
    c->_canceledAppDataRestoreIDs = _canceledAppDataRestoreIDs;
    // The vector is new but its elements are references, so both changesets point to the same
    // change objects.
    c->_applicationWorkspaceChanges = _applicationWorkspaceChanges;
    c->_appWakeRequests = _appWakeRequests;
    c->_cookies = _cookies;
    c->_deletedHTTPCookies = _deletedHTTPCookies;
    c->_changedDownloadProperties = _changedDownloadProperties;
    c->_changedExternalDownloadProperties = _changedExternalDownloadProperties;
    c->_restoreReason = _restoreReason;
    return c;
}

// The casts give each argument exactly the width its format specifier expects, which a variadic
// format call relies on.
std::string DownloadsChangeset::description() const {
    return obStringWithFormat("<DownloadsChangeset: %p> types 0x%llx, %lu additions, %lu removed", this,
                              (unsigned long long)_downloadChangeTypes, (unsigned long)_pipelineAdditions.size(),
                              (unsigned long)_removedDownloadIDs.size());
}

void DownloadsChangeset::obRegister(OBRegistry& r) { r.def<DownloadsChangeset, OBObject>("DownloadsChangeset"); }
