/*
 * Declares the record of a write, the flag bits that sum up its kinds of change, and the ordered
 * id set it uses for pipeline work. A writer fills the record through the add and set methods, and
 * the reading methods then hand out const references to the fields without copying them. Those
 * references follow later changes to the record, so a caller who needs a fixed state takes a copy.
 * Some collections are optional and others plain: the first answer none until used, the second are
 * simply empty.
 */
#pragma once
// What one committed write to the downloads database did, in the terms the
// rest of the daemon acts on: the kinds of change, the downloads to hand to
// the pipeline or restart there, those changed, updated, removed or to be
// restored, the kinds touched, and the effects outside the database that
// follow (workspace changes, cookies, media-library items, app wakes). A plain
// value, used by one thread at a time and copied when handed on.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "vendord/downloads/database/ApplicationWorkspaceChange.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class OBRegistry;

// Each value is a bit of its own, so several kinds fit in one integer: List with State is 0x1 |
// 0x2 = 0x3. Readers test single bits with &, and a new value has to take a free bit.
enum DownloadChangeType : int64_t {
    DownloadChangeTypeList = 0x1,
    DownloadChangeTypeState = 0x2,
    // Makes DownloadsDatabase queue the finish-downloads operation after the commit.
    DownloadChangeTypeFinishReport = 0x4,
    // Acted on after the commit only when the changed kinds also include in-app content; it then
    // goes with the removed persistent ids.
    DownloadChangeTypeRemoved = 0x8,
    DownloadChangeTypeUpdated = 0x10,
    // Asks for a restore of just the ids in restorableDownloadIDs. It has no effect of its own
    // when RestoreAll is set too.
    DownloadChangeTypeRestorable = 0x20,
    // Makes DownloadsDatabase reset the enabled remote notification types after the commit.
    DownloadChangeTypeUnblocked = 0x40,
    // Takes precedence over Restorable: with 0x80 | 0x20 = 0xa0 the restore of everything is
    // requested and the listed ids are not passed on.
    DownloadChangeTypeRestoreAll = 0x80,
    DownloadChangeTypeSoftwareUpdate = 0x100,
};

// Download ids in the order they were first added; adding one twice keeps its first place.
class DownloadIDOrderedSet {
public:
    DownloadIDOrderedSet() = default;
    // Not explicit, so a braced list such as {3, 1} can be passed straight to a method that takes
    // a set.
    DownloadIDOrderedSet(std::initializer_list<int64_t> ids);
    // Returns whether the id was new.
    bool add(int64_t id);
    void unite(const DownloadIDOrderedSet& other);
    // Does nothing if the id isn't held.
    void remove(int64_t id);
    bool contains(int64_t id) const;
    // The ids of this set that are not in the other, in order.
    DownloadIDOrderedSet minus(const DownloadIDOrderedSet& other) const;
    bool empty() const noexcept { return _ids.empty(); }
    size_t size() const noexcept { return _ids.size(); }
    // A reference to the live vector: adding or removing ids can invalidate iterators taken from
    // it.
    const std::vector<int64_t>& ids() const noexcept { return _ids; }
    auto begin() const noexcept { return _ids.begin(); }
    auto end() const noexcept { return _ids.end(); }
    // Compares order as well as content: {1, 3} and {3, 1} are not equal.
    bool operator==(const DownloadIDOrderedSet& other) const { return _ids == other._ids; }

private:
    // Holds the order and is what iteration, size and comparison use. It has the same ids as
    // _members at all times, so the two must be changed together.
    std::vector<int64_t> _ids;
    // Answers membership without a walk through the vector.
    std::set<int64_t> _members;
};

// Recording is additive except for removeDownloadFromPipelineWithID and the three set methods,
// which take back or replace. The lists are independent of one another: recording an id as
// removed, for instance, doesn't take it out of the pipeline additions. There is no locking
// inside.
class DownloadsChangeset : public OBObject {
public:
    // The constructor is private, so code outside the class gets its changesets here, already held
    // by a reference.
    static Ref<DownloadsChangeset> make() { return adopt(new DownloadsChangeset()); }

    // Recording.
    void addDownloadChangeTypes(int64_t types) { _downloadChangeTypes |= types; }
    void addDownloadKind(std::string_view kind);
    void addFinishedDownloadKind(std::string_view kind);
    void addDownloadToPipelineWithID(int64_t id) { _pipelineAdditions.add(id); }
    void addDownloadsToPipelineWithIDs(const DownloadIDOrderedSet& ids) { _pipelineAdditions.unite(ids); }
    // Takes the id out of the additions alone; a restart or a removal recorded for it stays.
    void removeDownloadFromPipelineWithID(int64_t id) { _pipelineAdditions.remove(id); }
    // These ids are restarted inside the write transaction. Those the pipeline reports as
    // restarted are then left out of the additions, so no download is handed over twice.
    void restartDownloadsInPipelineWithIDs(const DownloadIDOrderedSet& ids) { _pipelineRestarts.unite(ids); }
    void addRemovedDownloadID(int64_t id) { _removedDownloadIDs.add(id); }
    void addRemovedPersistentDownloadID(int64_t id) { _removedPersistentDownloadIDs.add(id); }
    void addRestorableDownloadID(int64_t id) { _restorableDownloadIDs.add(id); }
    void addStatusChangedDownloadID(int64_t id) { _statusChangedDownloadIDs.insert(id); }
    void addUpdatedDownloadID(int64_t id) { _updatedDownloadIDs.insert(id); }
    // An id recorded here makes the pipeline restart that download before the requested restarts
    // are looked at.
    void addPolicyChangedDownloadID(int64_t id);
    // Leads to removal from the library with the canceled flag set, and to canceling the purchases
    // of these downloads.
    void addCanceledAudetLibraryDownloadID(int64_t id);
    // Leads to removal from the library only; purchases are left alone.
    void addDeletedAudetLibraryDownloadID(int64_t id);
    void addAudetLibraryItem(OBValue item);
    void addCanceledAppDataRestoreID(std::string bundleID);
    void addApplicationWorkspaceChange(Ref<ApplicationWorkspaceChange> change);
    void addAppPlaceholderWithHandle(Ref<ApplicationHandle> handle);
    void addCanceledAppWithHandle(Ref<ApplicationHandle> handle);
    void addFinishedAppWithHandle(Ref<ApplicationHandle> handle);
    void addFailedAppWithHandle(Ref<ApplicationHandle> handle);
    void addPausedAppWithHandle(Ref<ApplicationHandle> handle);
    void addRetryAppWithHandle(Ref<ApplicationHandle> handle);
    void addAppPlaceholderUpdateWithHandle(Ref<ApplicationHandle> handle);
    void addAppWakeRequest(OBValue request);
    // A cookie is the dictionary of its properties (name, value, domain, path, origin URL, maximum age).
    void addHTTPCookie(OBValue cookie);
    void addDeletedHTTPCookies(const OBArray& cookies);
    // Replaces the whole dictionary, whereas unionChangeset merges by key. An empty dictionary
    // still makes the field present.
    void setChangedDownloadProperties(OBDictionary properties) { _changedDownloadProperties = std::move(properties); }
    void setChangedExternalDownloadProperties(OBDictionary properties) { _changedExternalDownloadProperties = std::move(properties); }
    // Passing none clears the reason, and a later union can then fill it from the other changeset.
    void setRestoreReason(std::optional<std::string> reason) { _restoreReason = std::move(reason); }

    // Reading; a field made on first use answers none until something was recorded there.
    int64_t downloadChangeTypes() const noexcept { return _downloadChangeTypes; }
    const std::set<std::string>& changedDownloadKinds() const noexcept { return _changedDownloadKinds; }
    const std::optional<std::set<std::string>>& finishedDownloadKinds() const noexcept { return _finishedDownloadKinds; }
    // Not optional, unlike the other arrays: test it with empty().
    const OBArray& AudetLibraryItems() const noexcept { return _audetLibraryItems; }
    const DownloadIDOrderedSet& pipelineAdditions() const noexcept { return _pipelineAdditions; }
    const DownloadIDOrderedSet& pipelineRestarts() const noexcept { return _pipelineRestarts; }
    const DownloadIDOrderedSet& removedDownloadIDs() const noexcept { return _removedDownloadIDs; }
    const DownloadIDOrderedSet& removedPersistentDownloadIDs() const noexcept { return _removedPersistentDownloadIDs; }
    const DownloadIDOrderedSet& restorableDownloadIDs() const noexcept { return _restorableDownloadIDs; }
    const std::set<int64_t>& statusChangedDownloadIDs() const noexcept { return _statusChangedDownloadIDs; }
    const std::set<int64_t>& updatedDownloadIDs() const noexcept { return _updatedDownloadIDs; }
    const std::optional<DownloadIDOrderedSet>& policyChangedDownloadIDs() const noexcept { return _policyChangedDownloadIDs; }
    const std::optional<std::set<int64_t>>& canceledAudetLibraryDownloadIDs() const noexcept { return _canceledAudetLibraryDownloadIDs; }
    const std::optional<std::set<int64_t>>& deletedAudetLibraryDownloadIDs() const noexcept { return _deletedAudetLibraryDownloadIDs; }
    const std::optional<std::set<std::string>>& canceledAppDataRestoreIDs() const noexcept { return _canceledAppDataRestoreIDs; }
    // In the order recorded, which is also the order in which they are handed on after the commit.
    const std::optional<std::vector<Ref<ApplicationWorkspaceChange>>>& applicationWorkspaceChanges() const noexcept {
        return _applicationWorkspaceChanges;
    }
    const std::optional<OBArray>& appWakeRequests() const noexcept { return _appWakeRequests; }
    const std::optional<OBArray>& HTTPCookies() const noexcept { return _cookies; }
    const std::optional<OBArray>& deletedHTTPCookies() const noexcept { return _deletedHTTPCookies; }
    const std::optional<OBDictionary>& changedDownloadProperties() const noexcept { return _changedDownloadProperties; }
    const std::optional<OBDictionary>& changedExternalDownloadProperties() const noexcept {
        return _changedExternalDownloadProperties;
    }
    // When this is none, DownloadsDatabase uses the reason "other" for its restore requests.
    const std::optional<std::string>& restoreReason() const noexcept { return _restoreReason; }

    // Unites the other's record into this one (the pipeline restarts are not united: only a
    // transaction's own restart records them).
    void unionChangeset(const DownloadsChangeset* other);
    // The new changeset has its own collections, with the pipeline restarts among them.
    Ref<DownloadsChangeset> copy() const;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DownloadsChangeset() = default;
    void addWorkspaceChange(ApplicationWorkspaceChangeType type, Ref<ApplicationHandle> handle);

    // An OR of DownloadChangeType values; 0 means no kind was recorded.
    int64_t _downloadChangeTypes = 0;
    std::set<std::string> _changedDownloadKinds;
    std::optional<std::set<std::string>> _finishedDownloadKinds;
    OBArray _audetLibraryItems;
    // Ordered, since the pipeline is given the ids in the order in which they were recorded.
    DownloadIDOrderedSet _pipelineAdditions;
    DownloadIDOrderedSet _pipelineRestarts;
    DownloadIDOrderedSet _removedDownloadIDs;
    // Kept apart from _removedDownloadIDs because the two lists hold different ids and are read
    // for different purposes.
    DownloadIDOrderedSet _removedPersistentDownloadIDs;
    DownloadIDOrderedSet _restorableDownloadIDs;
    std::set<int64_t> _statusChangedDownloadIDs;
    std::set<int64_t> _updatedDownloadIDs;
    // None, empty and filled are all possible, so readers test for presence and then for content.
    std::optional<DownloadIDOrderedSet> _policyChangedDownloadIDs;
    std::optional<std::set<int64_t>> _canceledAudetLibraryDownloadIDs;
    std::optional<std::set<int64_t>> _deletedAudetLibraryDownloadIDs;
    std::optional<std::set<std::string>> _canceledAppDataRestoreIDs;
    std::optional<std::vector<Ref<ApplicationWorkspaceChange>>> _applicationWorkspaceChanges;
    std::optional<OBArray> _appWakeRequests;
    std::optional<OBArray> _cookies;
    std::optional<OBArray> _deletedHTTPCookies;
    std::optional<OBDictionary> _changedDownloadProperties;
    std::optional<OBDictionary> _changedExternalDownloadProperties;
    std::optional<std::string> _restoreReason;
};
