#pragma once
// Where the book readers report to test tooling. The readers call the shared
// instance at fixed points (a book view appeared or will disappear; while
// `testingLayout`, a document's layout and the pagination of a document and of
// a book ended); it decides nothing and forwards each report to whichever
// receivers are set (a view delegate, a layout delegate, an event dispatcher).
// Its class side answers what test tooling asks about an open book: a key
// naming it with its style and geometry, its layout mode by name, snapshots of
// its pages on screen. Nothing is shared before `prewarm`.

// The readers' page-animation notices (the curl, the slide, the page scroller's turn) are theirs.
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/picturebook/FLPictureBookNavigationController.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ContentStyle;
class DXBookInfo;
class FLFlowingBookPlistConfiguration;
class OBRegistry;
class UXImage;
class UXView;

// The fade between the paged and the scrolled layout; the layout names.
inline constexpr std::string_view kDXTestDriverPagedToScrolledAnimationStart = "kDXTestDriverPagedToScrolledAnimationStart";
inline constexpr std::string_view kDXTestDriverPagedToScrolledAnimationEnd = "kDXTestDriverPagedToScrolledAnimationEnd";
inline constexpr std::string_view kDXTestDriverEpubLayoutPaged = "paged";
inline constexpr std::string_view kDXTestDriverEpubLayoutVerticalScroll = "verticalScroll";
inline constexpr std::string_view kDXTestDriverEpubLayoutHorizontalScroll = "horizontalScroll";

class DXTestDriver : public OBObject {
public:
    // Makes the shared instance once and hands it the book views' appearance; `shared` is none before.
    static void prewarm();
    static DXTestDriver* shared();

    // {"style", "geometry", "info"}: each from its source when one is given, else empty.
    static OBDictionary getBookKeyWithBook_style_geometry(DXBookInfo* book, ContentStyle* style, FLFlowingBookPlistConfiguration* geometry);
    // Of a flowing book's controller; none for any other.
    static std::optional<OBDictionary> getBookKeyWithBookController(OBObject* controller);
    static std::optional<std::string> getBookControllerLayout(OBObject* controller);
    // A name that is no layout is reported ("invalid layout type: …"); other controllers are passed over.
    static void setBookController_layout(OBObject* controller, const std::string& layout);
    // One picture per paginating web view of the flowing book's content, left to right; none for others.
    static std::optional<std::vector<Ref<UXImage>>> getSnapshotsWithBookController(OBObject* controller);
    static std::vector<Ref<UXView>> getContentViewChildren(UXView* container);
    static void getWebViews_result(UXView* view, std::vector<Ref<UXView>>& result);
    static Ref<UXImage> getViewSnapshot_parent(UXView* view, UXView* parent);

    void bookViewDidAppear(OBObject* controller);
    void bookViewWillDisappear(OBObject* controller);
    void presentationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages);
    void paginationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages);
    void paginationControllerFinishedBookPagination(const OBValue& bookKey);
    bool reading() const { return bool(_delegate); }
    bool testingLayout() const { return bool(_layoutDelegate); }

    OBObject* delegate() const noexcept { return _delegate.get(); }
    void setDelegate(OBObject* delegate) { _delegate = Ref<OBObject>(delegate); }
    OBObject* layoutDelegate() const noexcept { return _layoutDelegate.get(); }
    void setLayoutDelegate(OBObject* delegate) { _layoutDelegate = Ref<OBObject>(delegate); }
    OBObject* eventDispatcher() const noexcept { return _eventDispatcher.get(); }
    void setEventDispatcher(OBObject* dispatcher) { _eventDispatcher = Ref<OBObject>(dispatcher); }

    static void obRegister(OBRegistry&);

private:
    DXTestDriver() = default;
    Ref<OBObject> _delegate, _layoutDelegate, _eventDispatcher;
};
