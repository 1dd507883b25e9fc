/*
 * Holds one page's text boxes, floating drawables and character range, and finds the page's place
 * in the book through weak links to its content node and that node's body. The body gives the
 * position among its pages, and the node turns this into an absolute index. Lifecycle calls from
 * the document root are handed down to the drawable storage and the text boxes. A box that arrives
 * while the page is already in a root is put through the same calls as it joins.
 */
#include "HXModelPageInfo.h"

#include "app/textbook/model/HXDocumentObjectLifecycle.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXModelPageInfo);

// Both storages are created here because other methods use them without a null check.
HXModelPageInfo::HXModelPageInfo(RVPObjectContext* context)
    : RVDInfo(context, {}),
      _floatingDrawableStorage(HXDrawableStorage::makeWithContext(context)),
      _drawablesZOrder(HXDrawablesZOrder::makeWithContext(context)) {}

// A box may outlive the page if something else holds it, so its link back to the page is cleared
// first.
HXModelPageInfo::~HXModelPageInfo() {
    for (const auto& info : _bodyBoxInfos) info->setParentInfo(nullptr);
}

Ref<HXWPStorage> HXModelPageInfo::bodyStorage() const {
    Ref<HXModelContentNodeBody> body = parentContentNodeBody();
    return body ? body->bodyStorage() : Ref<HXWPStorage>();
}

OBRange HXModelPageInfo::bodyStorageRange() const {
    // Both indexes are unsigned, so an end before the start must be refused before subtracting: 30
    // and 20 would wrap to a huge length. The end is exclusive: 10 and 25 give length 15, and 10
    // and 10 give a valid empty range.
    if (_pageStartCharIndex == OBNotFound || _pageEndCharIndex == OBNotFound || _pageEndCharIndex < _pageStartCharIndex)
        return OBInvalidRange;
    return {_pageStartCharIndex, _pageEndCharIndex - _pageStartCharIndex};
}

// The position isn't stored; the body is asked for it each time, so it stays right when pages are
// added or moved.
uint64_t HXModelPageInfo::relativePageIndexInParent() const {
    Ref<HXModelContentNodeBody> body = parentContentNodeBody();
    return body ? body->relativeIndexOfPageInfo(this) : OBNotFound;
}

// Needs both weak links, which are set separately: the body for the position within the node, the
// node for the pages ahead of it. A second page, relative 1, in a node with 5 pages before it is
// absolute 6. If either link is missing the result is OBNotFound.
uint64_t HXModelPageInfo::absolutePageIndex() const {
    HXModelContentNode* node = parent();
    const uint64_t relative = relativePageIndexInParent();
    if (!node || relative == OBNotFound) return OBNotFound;
    return node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, node->paginatedPresentationType());
}

void HXModelPageInfo::addFloatingDrawable_insertContext(const Ref<RVDInfo>& drawable, OBObject* insertContext) {
    if (!drawable) return;
    drawable->setParentInfo(this);
    _floatingDrawableStorage->addDrawable_insertContext(drawable, insertContext);
}

// A null box is ignored, and the insert context is not used.
void HXModelPageInfo::addBodyBoxInfo_insertContext(const Ref<HXModelBodyTextInfo>& info, OBObject*) {
    if (!info) return;
    willModify();
    // The page keeps no root of its own. The drawable storage hears the same lifecycle calls as
    // the page, so its root tells whether the page is in one.
    Ref<HXDocumentRoot> root = _floatingDrawableStorage->storageDocumentRoot();
    auto append = [&] {
        info->setParentInfo(this);
        _bodyBoxInfos.push_back(info);
    };
    // In a root, the box must hear the calls around its joining, because the page's own add has
    // already gone by. Outside a root it is just appended and hears them later through passOn().
    if (root)
        RVKAddToDocumentRoot(info.get(), root.get(), append);
    else
        append();
}

void HXModelPageInfo::setOwningAttachment(OBObject*) {
    RVU_ASSERT_FAILURE("-[HXModelPageInfo setOwningAttachment:]", "Can't set owning attachment on page info. It's a page.");
}

// Reached through the registered "setParentInfo:" entry. Nothing is stored, so the page goes on
// answering null for its parent.
void HXModelPageInfo::impl_setParentInfo(RVDInfo*) {
    RVU_ASSERT_FAILURE("-[HXModelPageInfo setParentInfo:]", "HXModelPageInfos have no info parent");
}

Ref<OBObject> HXModelPageInfo::copyWithContext(RVPObjectContext*) {
    RVU_ASSERT_FAILURE("-[HXModelPageInfo copyWithContext:]", "not implemented");
    return {};
}

Ref<OBObject> HXModelPageInfo::childCommandForReplaceAllCommand(OBObject*) {
    RVU_ASSERT_FAILURE("-[HXModelPageInfo childCommandForReplaceAllCommand:]",
                       "HXModelPageInfo objects should not be included when enumerating model objects");
    return {};
}

// As in the other setters, willModify() comes before the field changes, so that it runs while the
// old value is still in place.
void HXModelPageInfo::setAutosizes(bool autosizes) {
    willModify();
    _autosizes = autosizes;
}

void HXModelPageInfo::setAutosizeMargin(GFSize margin) {
    willModify();
    _autosizeMargin = margin;
}

// The pointer returned holds no reference: the node lasts only as long as its owners keep it.
HXModelContentNode* HXModelPageInfo::parent() const { return _parent.lock().get(); }

void HXModelPageInfo::setParent(HXModelContentNode* node) {
    willModify();
    _parent = Weak<HXModelContentNode>(node);
}

// Returns a counted reference, so the body stays alive while the caller uses it; empty once the
// body is gone.
Ref<HXModelContentNodeBody> HXModelPageInfo::parentContentNodeBody() const {
    Ref<HXModelContentNodeBody> body = _parentContentNodeBody.lock();
    if (body) body->ownerAutoreleasedAccess();
    return body;
}

void HXModelPageInfo::setParentContentNodeBody(HXModelContentNodeBody* body) {
    willModify();
    _parentContentNodeBody = Weak<HXModelContentNodeBody>(body);
}

void HXModelPageInfo::setPageStartCharIndex(uint64_t index) {
    willModify();
    _pageStartCharIndex = index;
}

void HXModelPageInfo::setPageEndCharIndex(uint64_t index) {
    willModify();
    _pageEndCharIndex = index;
}

// The selector is passed by name, so the strings used below must match the registered method names
// exactly, colon included.
void HXModelPageInfo::passOn(const char* selector, RVKDocumentRoot* root) {
    HXPassLifecycleOn(_floatingDrawableStorage.get(), selector, root);
    HXPassLifecycleOn(_bodyBoxInfos, selector, root);
}

void HXModelPageInfo::willBeAddedToDocumentRoot(RVKDocumentRoot* root) { passOn("willBeAddedToDocumentRoot:", root); }
void HXModelPageInfo::wasAddedToDocumentRoot(RVKDocumentRoot* root) { passOn("wasAddedToDocumentRoot:", root); }
void HXModelPageInfo::willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) { passOn("willBeRemovedFromDocumentRoot:", root); }
void HXModelPageInfo::wasRemovedFromDocumentRoot(RVKDocumentRoot* root) { passOn("wasRemovedFromDocumentRoot:", root); }

// The dispatched entries are what calls on the base class, such as setParentInfo() or
// layoutClass(), end up in; the impl_ methods are not meant to be called directly.
void HXModelPageInfo::obRegister(OBRegistry& r) {
    r.def<HXModelPageInfo, RVDInfo>("HXModelPageInfo")
        .adopts("RVKDocumentObject")
        .adopts("RVDContainerInfo")
        .ivar("_pageStartCharIndex", &HXModelPageInfo::_pageStartCharIndex)
        .ivar("_pageEndCharIndex", &HXModelPageInfo::_pageEndCharIndex)
        .exposed("childInfos", &HXModelPageInfo::childInfos)
        .exposed("bodyStorageRange", &HXModelPageInfo::bodyStorageRange)
        .exposed("absolutePageIndex", &HXModelPageInfo::absolutePageIndex)
        .exposed("relativePageIndexInParent", &HXModelPageInfo::relativePageIndexInParent)
        .dispatched("parentInfo", &HXModelPageInfo::impl_parentInfo)
        .dispatched("setParentInfo:", &HXModelPageInfo::impl_setParentInfo)
        .dispatched("layoutClass", &HXModelPageInfo::impl_layoutClass)
        .dispatched("repClass", &HXModelPageInfo::impl_repClass)
        .exposed("willBeAddedToDocumentRoot:", &HXModelPageInfo::willBeAddedToDocumentRoot)
        .exposed("wasAddedToDocumentRoot:", &HXModelPageInfo::wasAddedToDocumentRoot)
        .exposed("willBeRemovedFromDocumentRoot:", &HXModelPageInfo::willBeRemovedFromDocumentRoot)
        .exposed("wasRemovedFromDocumentRoot:", &HXModelPageInfo::wasRemovedFromDocumentRoot);
}
