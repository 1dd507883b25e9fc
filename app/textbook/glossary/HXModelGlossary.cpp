/*
 * Holds a book's glossary entries in the order they were added, with two maps onto the same
 * entries, by package path and by normalized term, and the glossary paths recorded for each
 * content node. addEntryForPath_andTerm fills the list and both maps together, so the look-ups
 * agree. The queue for loads is made on first use, and the destructor cancels and drains it.
 */
#include "app/textbook/glossary/HXModelGlossary.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/OBString+HXGlossaryAdditions.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperationQueue.h"

OB_REGISTERS(HXModelGlossary);

// The root is held weakly because it has the glossary itself; documentRoot answers none once the
// root is gone.
HXModelGlossary::HXModelGlossary(RVPObjectContext* context, HXDocumentRoot* root) : RVPObject(context), mDocumentRoot(root) {}

Ref<HXModelGlossary> HXModelGlossary::makeWithContext_documentRoot(RVPObjectContext* context, HXDocumentRoot* root) {
    return adopt(new HXModelGlossary(context, root));
}

// Completes a glossary that was made by name with neither context nor root. An object that is not
// a document root leaves the root unset.
void HXModelGlossary::initWithContext_documentRoot(RVPObjectContext* context, OBObject* root) {
    setContext(context);
    mDocumentRoot = Weak<HXDocumentRoot>(dynamic_cast<HXDocumentRoot*>(root));
}

HXModelGlossary::~HXModelGlossary() {
    if (!mLoadingQueue) return;
    // Cancelling first means that the wait below is for the running load at most, not for
    // everything still queued.
    mLoadingQueue->cancelAllOperations();
    // A load that let go of the glossary last runs on the queue itself, and must not wait for itself.
    if (OBOperationQueue::currentQueue() != mLoadingQueue.get()) mLoadingQueue->waitUntilAllOperationsAreFinished();
}

Ref<HXDocumentRoot> HXModelGlossary::documentRoot() const { return mDocumentRoot.lock(); }

void HXModelGlossary::setOrivanePubURL(std::string url) {
    willModify();
    mOrivanePubURL = std::move(url);
}

OBOperationQueue* HXModelGlossary::loadingQueue() {
    // Several threads may ask first at the same moment; call_once makes them share one queue.
    std::call_once(mLoadingQueueOnce, [this] {
        mLoadingQueue = OBOperationQueue::make();
        // One at a time, so loads on this queue do not overlap.
        mLoadingQueue->setMaxConcurrentOperationCount(1);
    });
    return mLoadingQueue.get();
}

Ref<HXModelGlossaryEntry> HXModelGlossary::entryAtIndex(int64_t index) const {
    return index >= 0 && uint64_t(index) < mEntries.size() ? mEntries[size_t(index)] : nullptr;
}

namespace {
template <class Map, class Key>
auto lookUp(const Map& map, const Key& key) -> typename Map::mapped_type {
    // Uses find, so a missing key gives a null reference and adds nothing to the map.
    auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type() : it->second;
}
}  // namespace

Ref<HXModelGlossaryEntry> HXModelGlossary::entryForPath(const std::string& path) const {
    return lookUp(mEntriesByOrivanePubPath, path);
}

Ref<HXModelGlossaryEntry> HXModelGlossary::entryForTerm(std::string_view term) const {
    // Entries are keyed by their normalized term, so the term asked for has to be normalized too.
    return lookUp(mEntriesByNormalizedTerm, normalizedStringForSearch(term));
}

// The list keeps every accepted entry, but a repeated path or term leads to the newest. Adding
// "/a" twice gives two entries in the list, and entryForPath("/a") returns the second.
Ref<HXModelGlossaryEntry> HXModelGlossary::addEntryForPath_andTerm(const std::string& path, const std::string& term) {
    Ref<HXModelGlossaryEntry> entry =
        HXModelGlossaryEntry::makeWithContext_parent_orivanePubRelativePath_andTerm(context(), this, path, term);
    // Checked before willModify, so a refused term leaves the glossary untouched.
    if (entry->normalizedTerm().empty()) return nullptr;
    willModify();
    mEntries.push_back(entry);
    mEntriesByOrivanePubPath[path] = entry;
    mEntriesByNormalizedTerm[entry->normalizedTerm()] = entry;
    return entry;
}

// Replaces the node's earlier paths. A value that is not an array changes nothing, while an empty
// array records an empty list. Items that are not strings are dropped: "/a", 3, "/b" keeps two
// paths.
void HXModelGlossary::setGlossaryTermPaths_forContentNode(const OBValue& paths, HXModelContentNode* node) {
    if (!node || !paths.isArray()) return;
    std::vector<std::string> kept;
    kept.reserve(paths.array().size());
    for (const OBValue& path : paths.array())
        if (path.isString()) kept.push_back(path.string());
    mLinksByContentNodeId[node->nodeGUID()] = std::move(kept);
}

// Null means that nothing was recorded for the node, which differs from an empty list. The vector
// belongs to the glossary, and recording the node's paths again changes it.
const std::vector<std::string>* HXModelGlossary::pathsForEntriesInContentNode(HXModelContentNode* node) const {
    if (!node) return nullptr;
    auto it = mLinksByContentNodeId.find(node->nodeGUID());
    return it == mLinksByContentNodeId.end() ? nullptr : &it->second;
}

void HXModelGlossary::obRegister(OBRegistry& r) {
    using C = HXModelGlossary;
    r.def<C, RVPObject>("HXModelGlossary")
        .factory([] { return Ref<OBObject>(C::makeWithContext_documentRoot(nullptr, nullptr)); })
        .exposed("initWithContext:documentRoot:", &C::initWithContext_documentRoot)
        .exposed("documentRoot", &C::documentRoot)
        .exposed("orivanePubURL", &C::orivanePubURL)
        .exposed("setOrivanePubURL:", &C::setOrivanePubURL)
        .exposed("loadingQueue", &C::loadingQueue)
        .exposed("entryCount", &C::entryCount)
        .exposed("entryAtIndex:", &C::entryAtIndex)
        .exposed("entryForPath:", &C::entryForPath)
        .exposed("addEntryForPath:andTerm:", &C::addEntryForPath_andTerm)
        .exposed("setGlossaryTermPaths:forContentNode:", &C::setGlossaryTermPaths_forContentNode)
        // Senders by name hold any entry as an object.
        .function("entryForTerm:", +[](OBObject* self, OBSel, const std::string& term) {
            return Ref<OBObject>(static_cast<C*>(self)->entryForTerm(term));
        })
        .function("pathsForEntriesInContentNode:", +[](OBObject* self, OBSel, HXModelContentNode* node) {
            const std::vector<std::string>* paths = static_cast<C*>(self)->pathsForEntriesInContentNode(node);
            // Keeps the same difference for senders by name: an empty value when nothing was
            // recorded, an array otherwise.
            if (!paths) return OBValue();
            return OBValue(OBArray(paths->begin(), paths->end()));
        });
}
