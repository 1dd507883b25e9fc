/*
 * Lays out one page of text, with an optional floating picture, from a view's "textbookPage" keys
 * and shows it on a canvas over that view. The work has two steps joined by the list in
 * textbookPages(). applyTextbookKeys checks the keys, builds the model, page controller and
 * section, and adds the page to the list last, so a refused page leaves no entry.
 * showTextbookPages must come later, when the views are in their window, and handles the pages
 * whose view is in the window it is given. A paginated page is laid out in the first step, while a
 * flow page's chunks wait for the second, when the canvas has its section.
 */
#include "tools/ux-render/ux-render-textbook.h"

#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXFlowPageController.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// A page's text is bounded: the tool lays out one page, not a book.
constexpr size_t kMaxTextBytes = 1u << 20;
// So is a picture's file (its decoding keeps to the drawing limits besides).
constexpr uintmax_t kMaxPictureBytes = 16u << 20;
// The paragraph style's font size property.
constexpr int32_t kFontSizeProperty = 17;

// The reader the page rep asks about bookmarks: it shows them, and the page is bookmarked or not.
class UXRenderBookmarks : public OBObject {
public:
    explicit UXRenderBookmarks(bool bookmarked) : _bookmarked(bookmarked) {}
    // One flag answers for whatever page is asked about, which is enough because each TextbookPage
    // has its own instance.
    bool isPageBookmarked(OBObject*) { return _bookmarked; }
    void addBookmarkToPage(OBObject*) { _bookmarked = true; }
    void removeBookmarkFromPage(OBObject*) { _bookmarked = false; }
    bool bookmarksShouldBeVisible() { return true; }
    GFRect bookmarkHotspotRegionForPage(OBObject*) { return GFRectZero; }

    // The comma expression makes the whole registration the initialiser of a static, so it runs on
    // the first call only. applyTextbookKeys calls this before it creates an instance.
    static void registerOnce() {
        static bool registered = (OBRegistry::shared()
                                      .def<UXRenderBookmarks, OBObject>("UXRenderBookmarks")
                                      .adopts("HXPageBookmarking")
                                      .exposed("isPageBookmarked:", &UXRenderBookmarks::isPageBookmarked)
                                      .exposed("addBookmarkToPage:", &UXRenderBookmarks::addBookmarkToPage)
                                      .exposed("removeBookmarkFromPage:", &UXRenderBookmarks::removeBookmarkFromPage)
                                      .exposed("bookmarksShouldBeVisible", &UXRenderBookmarks::bookmarksShouldBeVisible)
                                      .exposed("bookmarkHotspotRegionForPage:", &UXRenderBookmarks::bookmarkHotspotRegionForPage),
                                  true);
        (void)registered;
    }

private:
    bool _bookmarked;
};

// The night theme: it inverts the page, so transparent pictures are backed with white.
class UXRenderInvertingTheme : public HXThemeProvider {
public:
    // Registers the class on the first call and before the first instance exists, so callers need
    // no separate registration step.
    static Ref<HXThemeProvider> make() {
        static bool registered = (OBRegistry::shared()
                                      .def<UXRenderInvertingTheme, HXThemeProvider>("UXRenderInvertingTheme")
                                      .dispatched("shouldInvertContent", &UXRenderInvertingTheme::impl_shouldInvertContent),
                                  true);
        (void)registered;
        return adopt(new UXRenderInvertingTheme());
    }

private:
    bool impl_shouldInvertContent() { return true; }
};

// The document view as a flow page sees it: the chunks stand where the body box is.
struct FlowBodyPlacement : HXFlowLayoutObserver {
    // Set before the flow controller is made, because the controller is given a pointer to this
    // observer and may ask for the body frame from then on.
    GFRect box{};
    void flowPageControllerWillChangeContentHeight(OBObject*) override {}
    // Ignores the proposed frame and passes on only the box's origin and width. A body of [40, 60,
    // 240, 380] is answered as origin 40, 60, width 240 and height 0.
    GFRect flowPageController_overrideForBodyFrame(OBObject*, GFRect) override { return {box.origin, {box.size.width, 0}}; }
};

// One page of one content node's body, laid out by the textbook's page controller (paginated or flow), and the
// canvas showing it.
struct TextbookPage {
    explicit TextbookPage(GFSize size) : pages(size) {}
    // The flow controller was given pointers to pages and placement. Tearing it down in the
    // destructor's body happens while all members still exist, and both are declared before it so
    // that they are destroyed after it.
    ~TextbookPage() {
        if (flow) flow->teardown();
    }
    // Weak because the view can go away between the two steps; showTextbookPages then skips the
    // page.
    Weak<UXView> view;
    // Must stay ahead of root, sheet and body: members are initialised in order of declaration,
    // and those three are made with this context.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());  // pictures find the theme through it
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    HXPageListDelegate pages;
    FlowBodyPlacement placement;
    // Either this or flow is set, never both, according to the "flow" key. The section is given
    // whichever one was made.
    Ref<HXPaginatedPageController> controller;
    Ref<HXFlowPageController> flow;
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    Ref<UXRenderBookmarks> bookmarks;
    Ref<RVDVynCanvasViewController> host = RVDVynCanvasViewController::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
};

// Holds pages by pointer so that their addresses stay fixed when the list grows; the controllers
// keep being used with pointers to members inside each page.
std::vector<std::unique_ptr<TextbookPage>>& textbookPages() {
    static auto* all = new std::vector<std::unique_ptr<TextbookPage>>();  // they live until the picture is written
    return *all;
}

bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: textbookPage: %s\n", message);
    return false;
}

// Accepts four finite numbers with a positive size that stay within the page; touching its edge is
// allowed. On a 320 by 480 page, [40, 60, 240, 380] ends at 280 and 440 and passes, while [300, 0,
// 100, 100] ends at 400 and fails. The box is written before the range check, so it is meaningful
// only when the answer is true.
bool readRect(const OBValue& v, GFSize page, GFRect& box) {
    if (!v.isArray() || v.array().size() != 4) return false;
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!v.array()[i].isNumber() || !std::isfinite(v.array()[i].doubleValue())) return false;
        n[i] = v.array()[i].doubleValue();
    }
    box = {{n[0], n[1]}, {n[2], n[3]}};
    return n[0] >= 0 && n[1] >= 0 && n[2] > 0 && n[3] > 0 && n[0] + n[2] <= page.width && n[1] + n[3] <= page.height;
}

// An absent box leaves a margin of 40 on each side: a 320 by 480 page gets 240 by 400 at 40, 40. A
// page 80 or less in either direction has no room for that and is refused, even though no box was
// given.
bool readBox(const OBValue& v, GFSize page, GFRect& box) {
    if (!v.isNull()) return readRect(v, page, box);
    box = {{40, 40}, {page.width - 80, page.height - 80}};
    return box.size.width > 0 && box.size.height > 0;
}

// {"file", "frame"}: a picture file of at most 16 MiB, placed inside the page.
Ref<HXImageInfo> readPicture(const OBValue& v, GFSize page, RVPObjectContext* context, const char*& error) {
    GFRect frame;
    // The message is set ahead of each group of checks, so a plain null return already carries the
    // right reason to the caller.
    error = "\"picture\" is {\"file\", \"frame\": [x, y, width, height] inside the page}";
    if (!v.isDictionary() || !v["file"].isString() || !readRect(v["frame"], page, frame)) return nullptr;
    // Used as given, so a relative path is resolved against the process's working directory.
    const std::string path = v["file"].string();
    std::error_code failed;
    // The overload with an error code reports a missing file through failed instead of throwing.
    const uintmax_t bytes = std::filesystem::file_size(path, failed);
    error = "\"picture\" file cannot be read or is over 16 MiB";
    if (failed || bytes > kMaxPictureBytes) return nullptr;
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    // Checked again on the bytes actually read, since the file can change after its size was asked
    // for.
    if (!data || data->length() > kMaxPictureBytes) return nullptr;
    error = nullptr;
    return HXImageInfo::makeWithContext_geometry_imageData(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size),
        RVPData::makeWithData_filename_context(std::move(*data), std::filesystem::path(path).filename().string(), context));
}

// The page's one body box and its picture, paginated or in flow.
Ref<HXModelPageInfo> makePage(TextbookPage& shown, GFSize size, GFRect box, bool flow, HXImageInfo* picture) {
    Ref<HXModelPageInfo> info;
    // Both kinds share the geometry, body box and picture below; a flow page differs in its class,
    // its two flags and what goes into the z-order.
    if (flow) {
        Ref<HXModelFlowPageInfo> page = HXModelFlowPageInfo::makeWithContext(shown.context.get());
        page->setHasBodyFlow(true);
        page->setAutosizes(true);
        info = page;
    } else {
        info = HXModelPageInfo::makeWithContext(shown.context.get());
    }
    info->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size));
    auto text = HXModelBodyTextInfo::makeWithContext_geometry(shown.context.get(),
                                                              RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size));
    info->addBodyBoxInfo_insertContext(text);
    if (!flow) info->drawablesZOrder()->addDrawable(text);  // in flow the body's chunks stand for the box
    if (picture) {
        // The picture has to be entered twice, once among the page's floating drawables and once
        // in the z-order, where it follows the body text of a paginated page.
        info->addFloatingDrawable_insertContext(Ref<RVDInfo>(picture));
        info->drawablesZOrder()->addDrawable(Ref<RVDInfo>(picture));
    }
    return info;
}

}  // namespace

// The simple keys are checked before anything is built. The picture is read afterwards, because
// its info is made in the page's own context; failing there discards the unfinished page.
bool applyTextbookKeys(UXView* view, const OBValue& d) {
    const OBValue& keys = d["textbookPage"];
    if (keys.isNull()) return true;
    if (!keys.isDictionary()) return fail("needs a dictionary");
    if (!keys["text"].isString()) return fail("needs a \"text\"");
    if (keys["text"].string().size() > kMaxTextBytes) return fail("\"text\" is over 1 MiB");
    // The view's bounds are the page size, so the view needs its frame before this is called.
    const GFSize size = view->bounds().size;
    GFRect box;
    if (!readBox(keys["body"], size, box)) return fail("\"body\" is [x, y, width, height] inside the page");
    // A value that is not a number falls back to 16 without a message, whereas a number out of
    // range is refused.
    const double fontSize = keys["fontSize"].isNumber() ? keys["fontSize"].doubleValue() : 16;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(fontSize >= 4 && fontSize <= 200)) return fail("\"fontSize\" is 4 to 200");
    if (!keys["flow"].isNull() && !keys["flow"].isBool()) return fail("\"flow\" is true or false");
    const bool flow = keys["flow"].isBool() && keys["flow"].boolValue();
    const OBValue& themeName = keys["theme"];
    if (!themeName.isNull() && !(themeName.isString() && themeName.string() == "inverting"))
        return fail("\"theme\" is \"inverting\" or absent");
    UXRenderBookmarks::registerOnce();

    auto shown = std::make_unique<TextbookPage>(size);
    shown->view = Weak<UXView>(view);
    shown->bookmarks = adopt(new UXRenderBookmarks(keys["bookmarked"].isBool() && keys["bookmarked"].boolValue()));
    Ref<HXImageInfo> picture;
    if (!keys["picture"].isNull()) {
        const char* error = nullptr;
        picture = readPicture(keys["picture"], size, shown->context.get(), error);
        if (!picture) return fail(error);
    }
    if (themeName.isString()) shown->root->setThemeProvider(UXRenderInvertingTheme::make());
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(shown->context.get(), "Body",
                                                                                                 nullptr, false);
    style->setValue_forProperty(OBValue(fontSize), kFontSizeProperty);
    Ref<HXWPStorage> storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        shown->context.get(), keys["text"].string(), RVWPStorageKindBody, shown->sheet.get(), style.get());
    shown->body->setBodyStorage(storage);
    // The body and the page list must share one storage: the body owns the text in the model, and
    // the controller reaches it through the page list, its delegate.
    shown->pages.setStorage(storage);

    Ref<HXModelPageInfo> info = makePage(*shown, size, box, flow, picture.get());
    shown->body->addPageInfo(info);
    // The list is filled before a controller is made from it, as the paginated layout below asks
    // for the page at index 0.
    shown->pages.pages().push_back(info);

    if (flow) {
        shown->placement.box = box;
        shown->flow = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
            &shown->pages, &shown->placement, nullptr,
            HXPresentationType::flowPresentationTypeInContext_pageSize(shown->context.get(), size).get());
        shown->section->setPageController(shown->flow.get());
    } else {
        Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(shown->context.get());
        type->setPageSize(size);
        shown->controller = HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
            &shown->pages, nullptr, nullptr, type.get());
        // Index 0 is the only page, so this lays out the whole paginated case now. The flow branch
        // has no such call, as its layout needs the canvas.
        shown->controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
        shown->section->setPageController(shown->controller.get());
    }
    shown->section->setPages({info});
    shown->icc->setDelegate(shown->bookmarks.get());
    shown->host->setInteractiveCanvasController(shown->icc.get());
    // Moving the pointer leaves the page at the same address, so the pointers already given to its
    // controller stay valid.
    textbookPages().push_back(std::move(shown));
    return true;
}

void showTextbookPages(UXWindow* window) {
    for (const std::unique_ptr<TextbookPage>& page : textbookPages()) {
        Ref<UXView> view = page->view.lock();
        // Pages whose view is gone or stands in another window are passed over and stay in the
        // list.
        if (!view || view->window() != window) continue;
        // The picture shows the page as it settles, not the first frame of its implicit animations.
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        // The canvas gets the view's bounds and is laid out before it receives the section, so the
        // page is first shown at its final size. In flow these bounds are the visible area.
        page->host->view()->setFrame(view->bounds());
        view->addSubview(page->host->view());
        page->host->view()->layoutIfNeeded();
        page->icc->setInfosToDisplay({page->section});
        page->icc->layoutIfNeeded();
        if (page->flow) {
            // The page layout now exists on the canvas: its chunks are laid out for one screen from the top.
            double padding = view->bounds().size.height;
            page->flow->layoutContentFromTop(&padding);
            // A second pass is needed for flow: the first one put the page on the canvas, and this
            // one takes in the chunks just laid out.
            page->icc->layoutIfNeeded();
        }
        // Closes the transaction begun for this page; anything added between the two must not
        // leave the loop early, or actions would stay disabled.
        UXTransaction::commit();
    }
}
