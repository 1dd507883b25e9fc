/*
 * Stores text units in a fragment filter and answers which of them may hold a query. Each unit
 * passes through addUnit, on the caller's thread or in a block on a global queue, and queries are
 * varied by the same case rule before they reach the filter. The monitor guards the filter's
 * contents, a second lock guards the dispatch group that closeIndex waits for, and a mutex of its
 * own guards the process-wide table of named indexes.
 */
#include "app/mediacore/text/VXTextIndex.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/VXLibraryFragmentFilter.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <map>
#include <mutex>

OB_REGISTERS(VXTextIndex);

namespace {

// The lock guards the table of indexes. The observer is set once, inside call_once, and kept here
// for the life of the process.
struct Registry {
    std::mutex lock;
    std::map<std::string, Ref<VXTextIndex>, std::less<>> indexes;
    Ref<OBObject> memoryWarningObserver;
};

Registry& registry() {
    // Allocated and never deleted, so it can still be used while other static objects are being
    // destroyed.
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

// The registry forgets everything on a memory warning; indexes that clients
// still hold keep working, and the next look-up by name misses.
void VXTextIndex::initializeClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        registry().memoryWarningObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            UXApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [](OBNotification*) {
                // Declared outside the locked block: the swap empties the table under the lock,
                // and the indexes are released after it is free again.
                std::map<std::string, Ref<VXTextIndex>, std::less<>> dropped;
                {
                    std::lock_guard g(registry().lock);
                    dropped.swap(registry().indexes);
                }
            });
    });
}

VXTextIndex::VXTextIndex(int32_t caseRule)
    : _caseRule(caseRule),
      _library(VXLibraryFragmentFilter::makeWithFilterSpecification({1.0, 1, 4})),
      _indexingDispatchGroupLock(OBRecursiveLock::make()),
      _monitor(OBRecursiveLock::make()) {}

Ref<VXTextIndex> VXTextIndex::makeWithCaseRule(int32_t caseRule) {
    initializeClass();
    return adopt(new VXTextIndex(caseRule));
}

// Every asynchronous request holds the index, so nothing is pending once it
// goes; waiting here could only wait for the request that let go of it last.
VXTextIndex::~VXTextIndex() = default;

// Cleans up the text, cuts it into keys and adds them to the filter. Line ends become spaces here,
// but queries have just their case changed, so a query that spans a line end must be given with a
// space.
void VXTextIndex::addUnit(const std::string& text, const std::string& identifier) {
    // Normalising and cutting into fragments need no lock, so units indexed in
    // the background do them side by side.
    std::string normalized = stringByConvertingNewlineCharacterSetToSpace(text);
    if (_caseRule == 1) normalized = obLowercaseString(normalized);
    std::vector<uint64_t> keys = _library->fragmentKeysOfText(normalized);
    std::lock_guard m(*_monitor);
    _library->addFragmentKeys_withIdentifier(keys, identifier);
}

void VXTextIndex::indexTextUnit_withIdentifier_indexSynchronously(const std::string& text, const std::string& identifier,
                                                                  bool synchronously) {
    if (synchronously) {
        addUnit(text, identifier);
        return;
    }
    // The block holds a reference to the index and copies of both strings, as the caller may let
    // go of them before it runs.
    Ref<VXTextIndex> self(this);
    _indexDispatchGroupDispatchToQueue_block(obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault),
                                             [self, text, identifier] { self->addUnit(text, identifier); });
}

// Makes the group on first use. The pointer returned is owned by the member, so a caller must hold
// the lock for as long as it uses it. _indexDispatchGroupDispatchToQueue_block does so, and the
// lock is then taken a second time here, which needs a recursive lock.
OBDispatchGroup* VXTextIndex::_indexingDispatchGroup() {
    _indexingDispatchGroupLock->lock();
    if (!_indexingGroup) _indexingGroup = OBDispatchGroup::make();
    OBDispatchGroup* group = _indexingGroup.get();
    _indexingDispatchGroupLock->unlock();
    return group;
}

void VXTextIndex::_indexDispatchGroupDispatchToQueue_block(OBDispatchQueue* queue, std::function<void()> block) {
    // Held over both the look-up and the submission. Otherwise a close could detach the group in
    // between, and the block would join a group whose wait may already be over.
    _indexingDispatchGroupLock->lock();
    obDispatchGroupAsync(_indexingDispatchGroup(), queue, std::move(block));
    _indexingDispatchGroupLock->unlock();
}

void VXTextIndex::_waitAndCleanupDispatchGroup() {
    _indexingDispatchGroupLock->lock();
    // The group is detached under the lock but waited for outside it, so new requests are not held
    // up meanwhile. They start a new group, which the next close picks up.
    Ref<OBDispatchGroup> group = std::move(_indexingGroup);
    _indexingGroup = nullptr;
    _indexingDispatchGroupLock->unlock();
    if (group) group->wait(OBDispatchTimeForever);
}

void VXTextIndex::closeIndex() { _waitAndCleanupDispatchGroup(); }

bool VXTextIndex::containsTextUnitWithIdentifier(const std::string& identifier) const {
    std::lock_guard m(*_monitor);
    return _library->containsDocumentWithIdentifier(identifier);
}

uint64_t VXTextIndex::textUnitCount() const {
    std::lock_guard m(*_monitor);
    return _library->documentCount();
}

std::vector<std::string> VXTextIndex::allIdentifiers() const {
    std::lock_guard m(*_monitor);
    return _library->allIdentifiers();
}

bool VXTextIndex::isEmpty() const { return allIdentifiers().empty(); }

std::vector<std::string> VXTextIndex::queryStringsForCaseRule(int32_t caseRule, const std::string& query) {
    if (caseRule == 0) return {query};
    if (caseRule == 1) return {obLowercaseString(query)};
    // Variants may repeat: "night" gives "night", "NIGHT", "Night" and "night" again. The set of
    // candidates absorbs the duplicates.
    return {obLowercaseString(query), obUppercaseString(query), obCapitalizedString(query), query};
}

std::set<std::string> VXTextIndex::_candidateIdentifiersForStringQueries(const std::vector<std::string>& queries) const {
    std::lock_guard m(*_monitor);
    std::set<std::string> candidates;
    // merge moves over the identifiers not yet present, so a unit found by several variants is
    // listed once.
    for (const std::string& q : queries) candidates.merge(_library->candidateIdentifiersForQuery(q));
    return candidates;
}

std::set<std::string> VXTextIndex::candidateIdentifiersForStringQuery(const std::string& query) const {
    // Taken again in the method called below, which works because the monitor is recursive.
    std::lock_guard m(*_monitor);
    return _candidateIdentifiersForStringQueries(queryStringsForCaseRule(_caseRule, query));
}

void VXTextIndex::encodeWithCoder(OBCoder* coder) {
    // Keeps background blocks from adding units during the encoding. Units still waiting in the
    // group are not written, so call closeIndex first when they must be included.
    std::lock_guard m(*_monitor);
    coder->encodeInt32_forKey(_caseRule, "caseRule");
    coder->encodeObject_forKey(OBValue(_library), "library");
}

bool VXTextIndex::initWithCoder(OBCoder* coder) {
    initializeClass();
    // Decoded into a local first, so a missing filter returns false with the members unchanged.
    // The key names must match those in encodeWithCoder.
    Ref<VXLibraryFragmentFilter> library = coder->decodeObjectOfClass_forKey<VXLibraryFragmentFilter>("library");
    if (!library) return false;
    _caseRule = coder->decodeInt32ForKey("caseRule");
    _library = library;
    _indexingDispatchGroupLock = OBRecursiveLock::make();
    _indexingGroup = nullptr;
    return true;
}

Ref<VXTextIndex> VXTextIndex::textIndexWithName(const std::string& name) {
    initializeClass();
    std::lock_guard g(registry().lock);
    auto it = registry().indexes.find(name);
    // The returned reference is made while the lock is held, so a memory warning cannot release
    // the index before the caller has it.
    return it == registry().indexes.end() ? nullptr : it->second;
}

void VXTextIndex::addTextIndex_withName(VXTextIndex* index, const std::string& name) {
    initializeClass();
    if (!index || name.empty()) {
        VX_LOG("Warning : Missing parameters in %s (%@, %@)", "+[VXTextIndex addTextIndex:withName:]",
               static_cast<OBObject*>(index), name.empty() ? std::string("(null)") : name);
        return;
    }
    std::lock_guard g(registry().lock);
    // An index already stored under this name is replaced.
    registry().indexes[name] = index;
}

void VXTextIndex::removeTextIndexWithName(const std::string& name) {
    if (name.empty()) return;
    // Declared before the guard and so destroyed after it: the index is released once the lock is
    // free.
    Ref<VXTextIndex> dropped;
    std::lock_guard g(registry().lock);
    auto it = registry().indexes.find(name);
    if (it == registry().indexes.end()) return;
    dropped = std::move(it->second);
    registry().indexes.erase(it);
}

void VXTextIndex::obRegister(OBRegistry& r) {
    r.def<VXTextIndex, OBObject>("VXTextIndex")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &VXTextIndex::encodeWithCoder)
        .exposed("initWithCoder:", &VXTextIndex::initWithCoder)
        .classMethod("supportsSecureCoding", &VXTextIndex::supportsSecureCoding)
        .exposed("caseRule", &VXTextIndex::caseRule)
        .exposed("closeIndex", &VXTextIndex::closeIndex)
        .exposed("indexTextUnit:withIdentifier:indexSynchronously:", &VXTextIndex::indexTextUnit_withIdentifier_indexSynchronously)
        .exposed("containsTextUnitWithIdentifier:", &VXTextIndex::containsTextUnitWithIdentifier)
        .exposed("textUnitCount", &VXTextIndex::textUnitCount)
        .exposed("allIdentifiers", &VXTextIndex::allIdentifiers)
        .exposed("isEmpty", &VXTextIndex::isEmpty)
        .classMethod("textIndexWithName:", &VXTextIndex::textIndexWithName)
        .classMethod("addTextIndex:withName:", &VXTextIndex::addTextIndex_withName)
        .classMethod("removeTextIndexWithName:", &VXTextIndex::removeTextIndexWithName);
}
