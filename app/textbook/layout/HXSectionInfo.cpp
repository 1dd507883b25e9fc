/*
 * Ties the shown pages of one content node to the page controller behind them, and turns down
 * operations meant for ordinary drawables. The controller is held as a retained object plus a cast
 * pointer into that same object, and the content node is looked up through the pointer. Refused
 * operations make a report and leave the section unchanged.
 */
#include "HXSectionInfo.h"

#include "app/textbook/model/HXModelContentNode.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <cstdio>

OB_REGISTERS(HXSectionInfo);

HXSectionInfo::~HXSectionInfo() {
    _pages.clear();
    // Cleared before the reference that keeps its target alive, so it never points at a released
    // controller.
    _pageControllerProtocol = nullptr;
    _pageController = nullptr;
}

// Both fields must change together. An object that is not an HXPageController is still retained,
// but the protocol pointer becomes null, as it does for a null argument, and contentNode() then
// answers null.
void HXSectionInfo::setPageController(OBObject* controller) {
    _pageController = Ref<OBObject>(controller);
    _pageControllerProtocol = dynamic_cast<HXPageController*>(controller);
}

// The result is a new vector, so a later setPages() does not alter it. Order and duplicates are
// kept.
std::vector<Ref<OBObject>> HXSectionInfo::childInfos() {
    return std::vector<Ref<OBObject>>(_pages.begin(), _pages.end());
}

HXModelPageInfo* HXSectionInfo::lastPage() const {
    HXModelPageInfo* last = nullptr;
    uint64_t lastIndex = 0;
    for (const Ref<HXModelPageInfo>& page : _pages) {
        const uint64_t index = page->relativePageIndexInParent();
        // The test on last lets a first page of index 0 be taken; the strict comparison keeps the
        // earlier of equal pages. Indexes 3, 5, 6, 5 give the page at 6.
        if (!last || index > lastIndex) {
            last = page.get();
            lastIndex = index;
        }
    }
    return last;
}

HXModelContentNode* HXSectionInfo::contentNode() const {
    return _pageControllerProtocol ? _pageControllerProtocol->contentNode() : nullptr;
}

Ref<OBObject> HXSectionInfo::copyWithContext(RVPObjectContext*) {
    OB_REPORT("-[HXSectionInfo copyWithContext:]", "not implemented");
    return nullptr;
}

void HXSectionInfo::setOwningAttachment(OBObject*) {
    OB_REPORT("-[HXSectionInfo setOwningAttachment:]",
              "Can't put a section info in an attachment. What does that even mean!");
}

Ref<OBObject> HXSectionInfo::childEnumerator() {
    OB_REPORT("-[HXSectionInfo childEnumerator]",
              "HXSectionInfo objects should not be included when enumerating model objects");
    return nullptr;
}

// The argument is dropped, so the parent stays null, as impl_parentInfo() answers.
void HXSectionInfo::impl_setParentInfo(RVDInfo*) {
    OB_REPORT("-[HXSectionInfo setParentInfo:]", "Can't set the parent info of a HXSectionInfo");
}

std::string HXSectionInfo::description() const {
    std::string pages = "(";
    // Separators go before every page but the first, so a section without pages prints "()".
    for (size_t i = 0; i < _pages.size(); ++i) pages += (i ? ", " : "") + _pages[i]->description();
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<HXSectionInfo " + std::string(address) + "> pages = " + pages + ")";
}

void HXSectionInfo::obRegister(OBRegistry& r) {
    r.def<HXSectionInfo, RVDInfo>("HXSectionInfo")
        .adopts("RVDContainerInfo")
        .exposed("childInfos", &HXSectionInfo::childInfos)
        .exposed("lastPage", &HXSectionInfo::lastPage)
        .exposed("anchorAtOrigin", &HXSectionInfo::anchorAtOrigin)
        .exposed("setAnchorAtOrigin:", &HXSectionInfo::setAnchorAtOrigin)
        .exposed("pages", &HXSectionInfo::pages)
        .exposed("contentNode", &HXSectionInfo::contentNode)
        .exposed("isFloatingAboveText", &HXSectionInfo::isFloatingAboveText)
        .exposed("isAnchoredToText", &HXSectionInfo::isAnchoredToText)
        .exposed("copyWithContext:", &HXSectionInfo::copyWithContext)
        .exposed("setOwningAttachment:", &HXSectionInfo::setOwningAttachment)
        .exposed("childEnumerator", &HXSectionInfo::childEnumerator)
        .dispatched("parentInfo", &HXSectionInfo::impl_parentInfo)
        .dispatched("setParentInfo:", &HXSectionInfo::impl_setParentInfo)
        .dispatched("layoutClass", &HXSectionInfo::impl_layoutClass)
        .dispatched("repClass", &HXSectionInfo::impl_repClass);
}
