// Where an opened textbook lands: one of four one-shot overrides (a CFI, a
// fragment, an absolute page, a library location), else the saved place, else
// the table of contents; and the reading-progress high-water mark the container
// hears about once a book counts as started. Every override comes from a URL or
// a stored record, so each is checked before it moves the pages.

#include "app/textbook/bookview/HXBookViewController.h"

#include "app/reader/registry/DXAssetViewControllerDelegate.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentLinkResolver.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXSimpleCFI.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXView.h"

#include <cmath>

namespace {

constexpr std::string_view kLibraryCFIPrefix = "epubcfi(/";

bool answers(OBObject* object, const char* selector) { return object && obRespondsToSelector(object, obSel(selector)); }

// A stored or reported progress: a finite number, else none.
std::optional<double> progressOf(const OBValue& value) {
    if (!value.isNumber()) return std::nullopt;
    const double progress = value.doubleValue();
    return std::isfinite(progress) ? std::optional<double>(std::clamp(progress, 0.0, 1.0)) : std::nullopt;
}

// The text of a "cfi" or "anchor" answer; none when the location does not give a string.
std::optional<std::string> stringAnswer(OBObject* location, const char* selector) {
    if (!answers(location, selector)) return std::nullopt;
    const OBValue value = obSendBoxed(location, obSel(selector), {});
    if (!value.isString()) return std::nullopt;
    return value.string();
}

std::optional<uint64_t> pageOffsetAnswer(OBObject* location) {
    if (!answers(location, "pageOffset")) return std::nullopt;
    const OBValue value = obSendBoxed(location, obSel("pageOffset"), {});
    if (!value.isNumber()) return std::nullopt;
    return uint64_t(value.longLongValue());
}

// The engine's CFI reader accepts it: within the length bound and a path it can parse.
bool isReadableCFI(const std::string& cfi) {
    if (cfi.empty() || cfi.size() > HXBookViewControllerMaximumCFILength) return false;
    const size_t hash = cfi.find("#epubcfi(");
    if (hash == std::string::npos) return false;
    std::optional<std::string> path = HXSimpleCFI::pathStringFromFragment(std::string_view(cfi).substr(hash));
    Ref<HXSimpleCFI> parsed = path ? HXSimpleCFI::simpleCFIWithString(*path) : nullptr;
    return parsed && parsed->valid();
}

}  // namespace

void HXBookViewController::p_takeOpeningTarget(OBObject* location) {
    if (!location) return;
    if (answers(location, "cfi")) {
        if (std::optional<std::string> cfi = stringAnswer(location, "cfi")) mOpeningCFIOverride = *cfi;
    } else if (answers(location, "anchor")) {
        if (std::optional<std::string> anchor = stringAnswer(location, "anchor")) mOpeningFragmentOverride = *anchor;
    } else if (std::optional<uint64_t> page = pageOffsetAnswer(location)) {
        mOpeningAbsolutePageIndexOverride = *page;
    }
}

bool HXBookViewController::p_jumpToLocation(OBObject* location) {
    if (!location) return false;
    if (answers(location, "cfi")) {
        std::optional<std::string> cfi = stringAnswer(location, "cfi");
        return cfi && p_jumpToFLCFIString(*cfi);
    }
    if (answers(location, "anchor")) {
        std::optional<std::string> anchor = stringAnswer(location, "anchor");
        return anchor && p_jumpToFragment(*anchor);
    }
    std::optional<uint64_t> page = pageOffsetAnswer(location);
    if (!page || *page == OBNotFound) return false;
    return jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(*page).get(), true, false);
}

// --- The destination ---------------------------------------------------------------------------------------

namespace {

// The annotation controller's saved place, with the stored page history when asked.
Ref<HXPageLocation> savedPlaceholder(OBObject* annotations, OBValue* history) {
    if (history && answers(annotations, "getPlaceholder:andPageHistory:")) {
        Ref<OBObject> placeholder;
        obSend<void>(annotations, obSel("getPlaceholder:andPageHistory:"), &placeholder, history);
        return obCast<HXPageLocation>(placeholder);
    }
    if (!answers(annotations, "placeholder")) return nullptr;
    return obCast<HXPageLocation>(obSend<Ref<OBObject>>(annotations, obSel("placeholder")));
}

}  // namespace

void HXBookViewController::p_discardUnusableOverrides() {
    if (!mOpeningCFIOverride.empty() && !isReadableCFI(p_HXCFIReaderStringFromFLCFIString(mOpeningCFIOverride)))
        mOpeningCFIOverride.clear();
    // A library location giving such a CFI or page counts as unset too.
    if (answers(mOpeningLocationOverride.get(), "cfi")) {
        std::optional<std::string> cfi = stringAnswer(mOpeningLocationOverride.get(), "cfi");
        if (!cfi || !isReadableCFI(p_HXCFIReaderStringFromFLCFIString(*cfi))) mOpeningLocationOverride = nullptr;
    }
    if (!mDocumentViewController) return;
    Ref<OBObject> model = navigationModel();
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    const uint64_t count = nav ? nav->pageCount() : OBNotFound;
    auto pastTheEnd = [count](uint64_t page) { return count == OBNotFound || page >= count; };
    if (mOpeningAbsolutePageIndexOverride != OBNotFound && pastTheEnd(mOpeningAbsolutePageIndexOverride))
        mOpeningAbsolutePageIndexOverride = OBNotFound;
    if (mOpeningLocationOverride && !answers(mOpeningLocationOverride.get(), "cfi") &&
        !answers(mOpeningLocationOverride.get(), "anchor"))
        if (std::optional<uint64_t> page = pageOffsetAnswer(mOpeningLocationOverride.get()); page && pastTheEnd(*page))
            mOpeningLocationOverride = nullptr;
}

bool HXBookViewController::p_hasDestinationPage() {
    p_discardUnusableOverrides();
    const bool placeholderValid = p_isPageLocationValid(savedPlaceholder(annotationController(), nullptr).get());
    if (!mOpeningCFIOverride.empty() || !mOpeningFragmentOverride.empty()) return true;
    return mOpeningAbsolutePageIndexOverride != OBNotFound || placeholderValid || mOpeningLocationOverride;
}

bool HXBookViewController::p_wantsToOpenToTOC() { return !p_hasDestinationPage() && !mIntroMediaViewController; }

bool HXBookViewController::p_isPageLocationValid(HXPageLocation* location) {
    if (!location) return false;
    if (mBookDescription && mBookDescription->isEpub())
        return !location->storageUID().empty() && location->range().location != OBNotFound;
    Ref<OBObject> model = mDocumentViewController ? navigationModel() : nullptr;
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    const uint64_t count = nav ? nav->pageCount() : OBNotFound;
    const uint64_t page = location->absolutePhysicalPageIndex();
    if (count == OBNotFound || page == OBNotFound) return false;
    return page < count;
}

bool HXBookViewController::p_isPageLocationApplicable() {
    return mDocumentViewController && mDocumentViewController->currentPresentationType();
}

bool HXBookViewController::p_restoreToLaunchPage() {
    if (!mDocumentViewController) return false;
    if (mBookDescription && mBookDescription->isEpub()) mDocumentViewController->ensureDocumentIsLoaded();
    p_discardUnusableOverrides();
    bool jumped = false;
    if (!mOpeningCFIOverride.empty()) {
        const std::string cfi = std::move(mOpeningCFIOverride);
        mOpeningCFIOverride.clear();
        jumped = p_jumpToFLCFIString(cfi);
    } else if (!mOpeningFragmentOverride.empty()) {
        const std::string fragment = std::move(mOpeningFragmentOverride);
        mOpeningFragmentOverride.clear();
        jumped = p_jumpToFragment(fragment);
    } else if (mOpeningLocationOverride) {
        Ref<OBObject> location = std::move(mOpeningLocationOverride);
        mOpeningLocationOverride = nullptr;
        jumped = p_jumpToLocation(location.get());
    } else if (mOpeningAbsolutePageIndexOverride != OBNotFound) {
        const uint64_t page = mOpeningAbsolutePageIndexOverride;
        mOpeningAbsolutePageIndexOverride = OBNotFound;
        jumped = jumpToPageLocation_touchHistory_minor(HXPageLocation::makeWithAbsolutePageIndex(page).get(), true, false);
    } else {
        OBValue history;
        Ref<HXPageLocation> placeholder = savedPlaceholder(annotationController(), &history);
        if (!p_isPageLocationValid(placeholder.get())) return false;
        jumped = jumpToPageLocation_touchHistory_minor(placeholder.get(), history.isNull(), true);
        if (!history.isNull()) {
            if (!mDocumentViewController->documentNavigator())
                RVU_ASSERT_FAILURE("-[HXBookViewController p_restoreToLaunchPage]", "invalid nil value for '%s'",
                                   std::string("self.documentViewController.documentNavigator"));
            if (HXDocumentRoot* root = documentRoot()) root->resetWithDictionaryRepresentation(history);
        }
    }
    if (jumped) mDocumentViewController->view()->setFrame(view()->bounds());
    return jumped;
}

// --- Jumps -------------------------------------------------------------------------------------------------

std::string HXBookViewController::p_HXCFIReaderStringFromFLCFIString(const std::string& cfi) {
    return cfi.starts_with(kLibraryCFIPrefix) ? "#" + cfi : cfi;
}

namespace {

// The chapter the CFI names: the pages only need the content node, so the importer's shallow reading
// comes first (it loads no chapter); a CFI it cannot place lands at the nearest shorter form the book
// still has (a stored place from an older version of the book), through the root's CFI answers
// installed by name with the annotations.
Ref<HXModelStorageAnchor> anchorForCFI(HXDocumentRoot* root, const std::string& cfi) {
    Ref<OBError> ignored;
    if (answers(root, "modelStorageAnchorForCfi:shallow:error:"))
        if (auto anchor = obSend<Ref<HXModelStorageAnchor>>(root, obSel("modelStorageAnchorForCfi:shallow:error:"), cfi, true, &ignored))
            return anchor;
    if (answers(root, "anchorForCFIString:coarsenIfNeeded:"))
        return obSend<Ref<HXModelStorageAnchor>>(root, obSel("anchorForCFIString:coarsenIfNeeded:"), cfi, true);
    return nullptr;
}

}  // namespace

bool HXBookViewController::p_jumpToFLCFIString(const std::string& cfi) {
    // A CFI from a URL or a stored record: too long, or one the reader refuses, opens at the saved place.
    const std::string converted = p_HXCFIReaderStringFromFLCFIString(cfi);
    if (!isReadableCFI(converted) || !p_preparePages()) return false;
    HXDocumentRoot* root = documentRoot();
    Ref<HXModelStorageAnchor> anchor = root ? anchorForCFI(root, converted) : nullptr;
    Ref<HXModelContentNode> holder = anchor ? anchor->contentNode() : nullptr;
    HXModelContentNode* node = holder.get();
    if (!node) return false;
    Ref<OBObject> model = navigationModel();
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    const uint64_t page = nav ? nav->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
                                    0, node, mDocumentViewController->currentPresentationType())
                              : OBNotFound;
    if (!p_navigateToContentNode(node, page)) return false;
    p_recordBookspot(page, anchor->range(), anchor->storageUID(), node->nodeGUID());
    return true;
}

bool HXBookViewController::p_jumpToFragment(const std::string& fragment) {
    if (fragment.empty() || !p_preparePages()) return false;
    Ref<OBObject> model = navigationModel();
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    if (!nav) return false;
    Ref<HXModelContentNode> node = obCast<HXModelContentNode>(nav->contentNodeForGUID(fragment));
    OBRange range{0, 0};
    std::string storage = fragment;
    if (!node) {
        // A named place: the book's own link to it, resolved by the book's link resolver.
        HXDocumentRoot* root = documentRoot();
        Ref<HXDocumentLinkResolver> resolver = root ? root->documentLinkResolver() : nullptr;
        Ref<HXModelLink> link = HXModelLink::makeWithTarget_context(obStringWithFormat("folians://#%@", fragment), root ? root->context() : nullptr);
        Ref<OBObject> found = resolver && link ? resolver->anchorFromCustomLink_presentationType(link.get(), nullptr) : nullptr;
        auto* storageAnchor = dynamic_cast<HXModelStorageAnchor*>(found.get());
        node = storageAnchor ? Ref<HXModelContentNode>(storageAnchor->contentNode()) : nullptr;
        if (!node) return false;
        range = storageAnchor->range();
        storage = storageAnchor->storageUID();
    }
    const uint64_t page = nav->absolutePageIndexForContentNodeRelativePageIndex_inContentNode_forPresentationType(
        0, node.get(), mDocumentViewController->currentPresentationType());
    if (!p_navigateToContentNode(node.get(), page)) return false;
    p_recordBookspot(page, range, storage, node->nodeGUID());
    return true;
}

// The book's page history keeps the place. A place without a storage or a range (a chapter's start) is its
// page alone.
void HXBookViewController::p_recordBookspot(uint64_t page, OBRange range, const std::string& storage, const std::string& node) {
    HXDocumentRoot* root = documentRoot();
    Ref<HXPageSpotHistory> history = root && page != OBNotFound ? root->bookspotHistorySlave() : nullptr;
    if (!history) return;
    Ref<HXPageLocation> place =
        storage.empty() || range.location == OBNotFound
            ? HXPageLocation::makeWithAbsolutePageIndex(page)
            : HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(page, range, storage, node);
    history->gotoBookspot_minor(place.get(), false);
}

// A node whose page cannot be shown yet (a reflowable book before pagination) shows its navigation unit.
bool HXBookViewController::p_navigateToContentNode(OBObject* node, uint64_t absolutePageIndex) {
    if (absolutePageIndex != OBNotFound &&
        p_showUnitPageForAbsolutePageIndex(absolutePageIndex))
        return true;
    return p_showContentNode(dynamic_cast<HXModelContentNode*>(node));
}

// The pages are laid out at the book view's size, in their presentation, before they move.
bool HXBookViewController::p_preparePages() {
    if (!mDocumentViewController) return false;
    // The pages may wait behind the chapter browser: a jump brings them in front.
    if (_visibleViewController.get() != mDocumentViewController.get()) p_showDVC();
    mDocumentViewController->ensureDocumentIsLoaded();
    return mDocumentViewController->currentPresentationType() != nullptr;
}

bool HXBookViewController::p_showUnitPageForAbsolutePageIndex(uint64_t page) {
    if (!p_preparePages()) return false;
    Ref<OBObject> model = navigationModel();
    auto* nav = dynamic_cast<HXDocumentNavigationModel*>(model.get());
    // A page at or past the count is no page: the caller opens at the saved place or the contents.
    if (!nav || page == OBNotFound || page >= nav->pageCount()) return false;
    Ref<HXModelContentNode> node = nav->contentNodeForAbsolutePageIndex(page);
    Ref<HXNavigationUnit> unit = node ? nav->navigationUnitContainingContentNode(node.get()) : nullptr;
    if (!unit) return false;
    HXPresentationType* type = mDocumentViewController->currentPresentationType();
    const uint64_t relative = unit->relativePageIndexForAbsolutePageIndex_forPresentationType(page, type);
    if (relative == OBNotFound) return false;
    // Inside a page jump the jump tells the widgets; alone, the move is told as a navigation.
    const bool announce = !_jumpingToPageLocation;
    const std::string reason(HXVantageChangeReasonNavigation);
    if (announce) vantageWillChangeBy_reason(this, reason);
    mDocumentViewController->setCurrentNavigationUnit_withRelativePageIndex_animated(unit.get(), relative, false);
    if (announce) vantageDidChangeBy_reason(this, reason);
    return true;
}

// --- The saved place and the high-water mark -----------------------------------------------------------------

void HXBookViewController::p_savePlaceholder() {
    if (OBObject* navigator = mDocumentViewController ? mDocumentViewController->documentNavigator() : nullptr;
        answers(navigator, "savePlaceholder"))
        obSend<void>(navigator, obSel("savePlaceholder"));
}

namespace {

// The navigator's progress when it reports one; else the current page over the page count.
std::optional<double> currentReadingProgress(HXDocumentViewController* controller, HXDocumentNavigationModel* nav) {
    OBObject* navigator = controller ? controller->documentNavigator() : nullptr;
    if (answers(navigator, "readingProgress")) return progressOf(obSendBoxed(navigator, obSel("readingProgress"), {}));
    if (!controller || !nav) return std::nullopt;
    const uint64_t count = nav->pageCount();
    if (count == 0) return 1.0;
    const uint64_t page = controller->currentAbsolutePageIndex();
    if (count == OBNotFound || page == OBNotFound) return std::nullopt;
    return double(page) / double(count);
}

}  // namespace

void HXBookViewController::p_placeholderLocationDidChange() {
    if (_readingProgressHighwaterMark.isNull()) {
        OBObject* annotations = annotationController();
        if (answers(annotations, "readingProgressHighwaterMark")) {
            // A stored mark that is not a finite number is none.
            std::optional<double> stored = progressOf(obSendBoxed(annotations, obSel("readingProgressHighwaterMark"), {}));
            if (stored) _readingProgressHighwaterMark = OBValue(float(*stored));
        }
    }
    const double mark = progressOf(_readingProgressHighwaterMark).value_or(0);
    if (mark >= kDXAnnotationReadingLocationSignificantHighwaterMark) return;
    // Asked of the root without the getter's report: a front change of a book without navigation records nothing.
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<OBObject> model = root ? Ref<OBObject>(root->navigationModel()) : nullptr;
    std::optional<double> progress =
        currentReadingProgress(mDocumentViewController.get(), dynamic_cast<HXDocumentNavigationModel*>(model.get()));
    if (!progress || *progress <= mark) return;
    _readingProgressHighwaterMark = OBValue(float(*progress));
    if (*progress <= kDXAnnotationReadingLocationSignificantHighwaterMark) return;
    if (auto* container = DXAssetViewControllerDelegate::of(mAssetViewControllerDelegate.lock().get()))
        container->assetViewControllerSignificantReadingLocationChange(this);
}
