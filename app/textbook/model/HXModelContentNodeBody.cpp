/*
 * Keeps one presentation's content in a single struct behind one mutex, copying values in and out
 * under the lock so that a reader's references outlive a flush. Setters fill the struct piece by
 * piece; unloading or destruction empties it in one swap, and unloading then tells the owning
 * node. After a flush, lookups answer as for an empty body: a null reference, an empty string or
 * list, or OBNotFound. The mutex is not recursive, so methods built on the locking accessors run
 * without it, and calls into pages, the gutter storage and the node are made outside it.
 */
#include "HXModelContentNodeBody.h"

#include "app/textbook/model/HXDocumentObjectLifecycle.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <limits>

OB_REGISTERS(HXModelContentNodeBody);

// The gutter storage is made here and not again after a flush, so a flushed body has none until
// setGutterDrawableStorage supplies one.
HXModelContentNodeBody::HXModelContentNodeBody(RVPObjectContext* context) : _context(context) {
    _content.gutterDrawableStorage = HXWGutterDrawableStorage::makeWithContext(context);
}

Ref<HXModelContentNodeBody> HXModelContentNodeBody::makeWithContext(RVPObjectContext* context) {
    return makeRegistered<HXModelContentNodeBody>(context);
}

// Pages may outlive the body when a reader still holds them; dropping the content here clears
// their link back to it. The node is not told, unlike on unload.
HXModelContentNodeBody::~HXModelContentNodeBody() { dropFlushableContent(); }

Ref<HXWPStorage> HXModelContentNodeBody::bodyStorage() const { return read(&Content::bodyStorage); }

void HXModelContentNodeBody::setBodyStorage(Ref<HXWPStorage> storage) { write(&Content::bodyStorage, std::move(storage)); }

Ref<RVSStylesheet> HXModelContentNodeBody::stylesheet() const { return read(&Content::stylesheet); }

void HXModelContentNodeBody::setStylesheet(Ref<RVSStylesheet> stylesheet) { write(&Content::stylesheet, std::move(stylesheet)); }

std::vector<Ref<HXModelPageInfo>> HXModelContentNodeBody::pages() const { return read(&Content::pages); }

// Takes the list as it is and leaves each page's parent body alone, unlike addPageInfo. The pages
// must not be null, since dropFlushableContent calls each of them. An empty list still sets
// hasPages, so zero pages counts as content that can be flushed.
void HXModelContentNodeBody::setPages(std::vector<Ref<HXModelPageInfo>> pages) {
    std::lock_guard hold(_lock);
    _content.pages = std::move(pages);
    _content.hasPages = true;
}

Ref<HXWGutterDrawableStorage> HXModelContentNodeBody::gutterDrawableStorage() const { return read(&Content::gutterDrawableStorage); }

void HXModelContentNodeBody::setGutterDrawableStorage(Ref<HXWGutterDrawableStorage> storage) { write(&Content::gutterDrawableStorage, std::move(storage)); }

Ref<HXModelContentNode> HXModelContentNodeBody::parent() const { return _parent.lock(); }

// Held weakly because the node's entries hold the body strongly; a strong link back would keep
// both alive for good.
void HXModelContentNodeBody::setParent(HXModelContentNode* node) { _parent = Weak<HXModelContentNode>(node); }

void HXModelContentNodeBody::setNodeUniqueID_forInfo(const std::string& uniqueID, const Ref<OBObject>& info) {
    if (!info) return;
    std::lock_guard hold(_lock);
    auto named = _content.infosForIDs.find(uniqueID);
    // The reverse entry goes before the info is replaced below: idsForInfos keys are bare
    // pointers, kept valid only by the reference in infosForIDs. With "a" naming X, giving "a" to
    // Y leaves X without an ID and "a" leading to Y.
    if (named != _content.infosForIDs.end()) _content.idsForInfos.erase(named->second.get());
    _content.idsForInfos[info.get()] = uniqueID;
    _content.infosForIDs[uniqueID] = info;
}

std::string HXModelContentNodeBody::nodeUniqueIDForInfo(const OBObject* info) const {
    std::lock_guard hold(_lock);
    auto it = info ? _content.idsForInfos.find(info) : _content.idsForInfos.end();
    return it == _content.idsForInfos.end() ? std::string() : it->second;
}

Ref<OBObject> HXModelContentNodeBody::infoForNodeUniqueID(const std::string& uniqueID) const {
    std::lock_guard hold(_lock);
    auto it = _content.infosForIDs.find(uniqueID);
    return it == _content.infosForIDs.end() ? Ref<OBObject>() : it->second;
}

// Infos come in the string order of their IDs, so "fig10" precedes "fig2". An info whose own ID
// has been taken away is left out, even if an older ID still leads to it.
std::vector<Ref<OBObject>> HXModelContentNodeBody::infos() const {
    std::lock_guard hold(_lock);
    std::vector<Ref<OBObject>> out;
    for (const auto& [id, info] : _content.infosForIDs)
        if (_content.idsForInfos.count(info.get())) out.push_back(info);
    return out;
}

uint64_t HXModelContentNodeBody::pageCount() const {
    std::lock_guard hold(_lock);
    return _content.pages.size();
}

// The inner block releases the lock before the page is called, so a page that asks the body
// something in return does not deadlock.
void HXModelContentNodeBody::addPageInfo(const Ref<HXModelPageInfo>& page) {
    if (!page) return;
    {
        std::lock_guard hold(_lock);
        _content.pages.push_back(page);
        _content.hasPages = true;
    }
    page->setParentContentNodeBody(this);
}

// Compares by identity, not content: the third page in the list gives 2, and a page from another
// body gives OBNotFound.
uint64_t HXModelContentNodeBody::relativeIndexOfPageInfo(const HXModelPageInfo* page) const {
    std::lock_guard hold(_lock);
    auto it = std::find_if(_content.pages.begin(), _content.pages.end(),
                           [&](const Ref<HXModelPageInfo>& p) { return p.get() == page; });
    return it == _content.pages.end() ? OBNotFound : uint64_t(it - _content.pages.begin());
}

// The lock is taken afresh for each level and is free while the parent is fetched. If an info has
// no index but its parent has 3, the answer is 3. A recorded 4294967295 is returned, while
// 4294967296 gives OBNotFound at once, without trying further parents. A null info, or an object
// that is no RVDInfo and has no index, ends the walk.
uint64_t HXModelContentNodeBody::relativePageIndexForInfo(OBObject* info) const {
    // Walked iteratively: nesting depth comes from the package.
    for (OBObject* at = info; at;) {
        {
            std::lock_guard hold(_lock);
            auto it = _content.pageIndexesForInfos.find(Ref<OBObject>(at));
            // The index is kept as a 32-bit number; one that does not fit is no index.
            if (it != _content.pageIndexesForInfos.end())
                return it->second <= std::numeric_limits<uint32_t>::max() ? it->second : OBNotFound;
        }
        auto asInfo = dynamic_cast<RVDInfo*>(at);
        at = asInfo ? static_cast<OBObject*>(asInfo->parentInfo()) : nullptr;
    }
    return OBNotFound;
}

// Stores the index unchecked; the 32-bit limit is applied on reading. A second call for the same
// info replaces the first.
void HXModelContentNodeBody::setRelativePageIndex_forInfo(uint64_t index, const Ref<OBObject>& info) {
    if (!info) return;
    std::lock_guard hold(_lock);
    _content.pageIndexesForInfos[info] = index;
}

// Does nothing once a flush has removed the gutter storage. The local reference keeps the storage
// alive during the call, even if a flush comes meanwhile.
void HXModelContentNodeBody::addGutterDrawable_positioning_insertContext(const Ref<OBObject>& drawable,
                                                                         Ref<HXWGutterObjectPositioning> positioning,
                                                                         OBObject* insertContext) {
    if (Ref<HXWGutterDrawableStorage> gutter = gutterDrawableStorage())
        gutter->addDrawable_positioning_insertContext(drawable, std::move(positioning), insertContext);
}

std::vector<Ref<OBObject>> HXModelContentNodeBody::gutterDrawables() const {
    Ref<HXWGutterDrawableStorage> gutter = gutterDrawableStorage();
    return gutter ? gutter->drawables() : std::vector<Ref<OBObject>>();
}

// OBNotFound covers both a missing gutter storage and a drawable that has no positioning there.
uint64_t HXModelContentNodeBody::bodyCharIndexOfGutterDrawable(const OBObject* drawable) const {
    Ref<HXWGutterDrawableStorage> gutter = gutterDrawableStorage();
    Ref<HXWGutterObjectPositioning> positioning = gutter ? gutter->positioningOfDrawable(drawable) : nullptr;
    return positioning ? positioning->bodyCharIndex() : OBNotFound;
}

Ref<OBObject> HXModelContentNodeBody::expandableInfoForWidgetInfo(const OBObject* widgetInfo) const {
    if (!widgetInfo) return {};
    std::lock_guard hold(_lock);
    // The const_cast only serves to build the map's key type; the info itself is not changed.
    auto it = _content.drawablesForWidgetInfos.find(Ref<OBObject>(const_cast<OBObject*>(widgetInfo)));
    return it == _content.drawablesForWidgetInfos.end() ? Ref<OBObject>() : it->second;
}

void HXModelContentNodeBody::setExpandedDrawable_forWidgetInfo(const Ref<OBObject>& gutterDrawable,
                                                              const Ref<OBObject>& widgetInfo) {
    // A null on either side is reported and then refused, so neither keys nor values in the map
    // are null.
    if (!gutterDrawable || !widgetInfo) {
        RVU_ASSERT_FAILURE("-[HXModelContentNodeBody setExpandedDrawable:forWidgetInfo:]",
                           "Invalid parameter not satisfying: %s", "gutterDrawable != nil && widgetInfo != nil");
        return;
    }
    std::lock_guard hold(_lock);
    _content.drawablesForWidgetInfos[widgetInfo] = gutterDrawable;
}

// Goes through accessors that each take the lock, so a caller must not already hold it.
std::vector<Ref<OBObject>> HXModelContentNodeBody::childEnumerator() const {
    std::vector<Ref<OBObject>> children;
    if (Ref<HXWPStorage> storage = bodyStorage()) children.push_back(storage);
    for (auto& drawable : gutterDrawables()) children.push_back(drawable);
    for (auto& page : pages()) children.push_back(page);
    return children;
}

Ref<OBObject> HXModelContentNodeBody::childCommandForReplaceAllCommand(OBObject*) {
    RVU_ASSERT_FAILURE("-[HXModelContentNodeBody childCommandForReplaceAllCommand:]",
                       "HXModelContentNodeBody can't perform replacements");
    return {};
}

// Each temporary reference lives to the end of its statement, which keeps the storage or pages
// alive through the call even if the body is flushed meanwhile.
void HXModelContentNodeBody::passOn(const char* selector, RVKDocumentRoot* root) {
    HXPassLifecycleOn(bodyStorage().get(), selector, root);
    HXPassLifecycleOn(gutterDrawableStorage().get(), selector, root);
    HXPassLifecycleOn(pages(), selector, root);
}

void HXModelContentNodeBody::dropFlushableContent() {
    Content dropped;
    {
        std::lock_guard hold(_lock);
        // Swapping keeps the locked part short and leaves the releases to the end of the function,
        // when destructors can run without the lock held.
        std::swap(dropped, _content);
        _content.gutterDrawableStorage = nullptr;
        // A fresh Content starts with hasPages true, so the swap has just set it; without this
        // line an emptied body would still report content to flush.
        _content.hasPages = false;
    }
    for (const auto& page : dropped.pages) page->setParentContentNodeBody(nullptr);
}

// The content is gone before the node hears of it. The parent is locked into a strong reference,
// so the node lives through the call, and a body whose node has died tells nobody.
void HXModelContentNodeBody::impl_unload() {
    dropFlushableContent();
    // Told without any lock of ours held: the node only notes the flush here.
    if (Ref<HXModelContentNode> node = parent()) node->i_flushingBody(this);
}

// False from a flush until setPages or addPageInfo raises the flag again; setting only the text
// storage or stylesheet does not. A new body has the flag from the start, so a live parent is then
// enough.
bool HXModelContentNodeBody::impl_hasFlushableContent() {
    std::lock_guard hold(_lock);
    // A body no node has taken yet could not be read again.
    return _content.hasPages && _parent.lock();
}

// The four lifecycle selectors are spelled as in the header's passOn calls, so the body answers to
// the same names it passes on to its children.
void HXModelContentNodeBody::obRegister(OBRegistry& r) {
    r.def<HXModelContentNodeBody, RVUFlushableObject>("HXModelContentNodeBody")
        .adopts("RVKDocumentObject")
        .adopts("RVKModel")
        .exposed("pageCount", &HXModelContentNodeBody::pageCount)
        .dispatched("unload", &HXModelContentNodeBody::impl_unload)
        .dispatched("hasFlushableContent", &HXModelContentNodeBody::impl_hasFlushableContent)
        .exposed("willBeAddedToDocumentRoot:", &HXModelContentNodeBody::willBeAddedToDocumentRoot)
        .exposed("wasAddedToDocumentRoot:", &HXModelContentNodeBody::wasAddedToDocumentRoot)
        .exposed("willBeRemovedFromDocumentRoot:", &HXModelContentNodeBody::willBeRemovedFromDocumentRoot)
        .exposed("wasRemovedFromDocumentRoot:", &HXModelContentNodeBody::wasRemovedFromDocumentRoot);
}
