#include "tools/ux-render/ux-render-textbook.h"

#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXPaginatedPageController.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXDrawablesZOrder.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A page's text is bounded: the tool lays out one page, not a book.
constexpr size_t kMaxTextBytes = 1u << 20;
// The paragraph style's font size property.
constexpr int32_t kFontSizeProperty = 17;

// The reader the page rep asks about bookmarks: it shows them, and the page is bookmarked or not.
class UXRenderBookmarks : public OBObject {
public:
    explicit UXRenderBookmarks(bool bookmarked) : _bookmarked(bookmarked) {}
    bool isPageBookmarked(OBObject*) { return _bookmarked; }
    void addBookmarkToPage(OBObject*) { _bookmarked = true; }
    void removeBookmarkFromPage(OBObject*) { _bookmarked = false; }
    bool bookmarksShouldBeVisible() { return true; }
    GFRect bookmarkHotspotRegionForPage(OBObject*) { return GFRectZero; }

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

// One page of one content node's body, laid out by the textbook's page controller, and the canvas showing it.
struct TextbookPage {
    explicit TextbookPage(GFSize size) : pages(size) {}
    Weak<UXView> view;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<HXModelContentNodeBody> body = HXModelContentNodeBody::makeWithContext(context.get());
    HXPageListDelegate pages;
    Ref<HXPaginatedPageController> controller;
    Ref<HXSectionInfo> section = HXSectionInfo::make();
    Ref<UXRenderBookmarks> bookmarks;
    Ref<RVDVynCanvasViewController> host = RVDVynCanvasViewController::make();
    Ref<RVDInteractiveCanvasController> icc = RVDInteractiveCanvasController::make();
};

std::vector<std::unique_ptr<TextbookPage>>& textbookPages() {
    static auto* all = new std::vector<std::unique_ptr<TextbookPage>>();  // they live until the picture is written
    return *all;
}

bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: textbookPage: %s\n", message);
    return false;
}

bool readBox(const OBValue& v, GFSize page, GFRect& box) {
    if (v.isNull()) {
        box = {{40, 40}, {page.width - 80, page.height - 80}};
        return box.size.width > 0 && box.size.height > 0;
    }
    if (!v.isArray() || v.array().size() != 4) return false;
    double n[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!v.array()[i].isNumber() || !std::isfinite(v.array()[i].doubleValue())) return false;
        n[i] = v.array()[i].doubleValue();
    }
    box = {{n[0], n[1]}, {n[2], n[3]}};
    return n[0] >= 0 && n[1] >= 0 && n[2] > 0 && n[3] > 0 && n[0] + n[2] <= page.width && n[1] + n[3] <= page.height;
}

}  // namespace

bool applyTextbookKeys(UXView* view, const OBValue& d) {
    const OBValue& keys = d["textbookPage"];
    if (keys.isNull()) return true;
    if (!keys.isDictionary()) return fail("needs a dictionary");
    if (!keys["text"].isString()) return fail("needs a \"text\"");
    if (keys["text"].string().size() > kMaxTextBytes) return fail("\"text\" is over 1 MiB");
    const GFSize size = view->bounds().size;
    GFRect box;
    if (!readBox(keys["body"], size, box)) return fail("\"body\" is [x, y, width, height] inside the page");
    const double fontSize = keys["fontSize"].isNumber() ? keys["fontSize"].doubleValue() : 16;
    if (!(fontSize >= 4 && fontSize <= 200)) return fail("\"fontSize\" is 4 to 200");
    UXRenderBookmarks::registerOnce();

    auto shown = std::make_unique<TextbookPage>(size);
    shown->view = Weak<UXView>(view);
    shown->bookmarks = adopt(new UXRenderBookmarks(keys["bookmarked"].isBool() && keys["bookmarked"].boolValue()));
    Ref<RVSStyle> style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(shown->context.get(), "Body",
                                                                                                 nullptr, false);
    style->setValue_forProperty(OBValue(fontSize), kFontSizeProperty);
    Ref<HXWPStorage> storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        shown->context.get(), keys["text"].string(), RVWPStorageKindBody, shown->sheet.get(), style.get());
    shown->body->setBodyStorage(storage);
    shown->pages.setStorage(storage);

    Ref<HXModelPageInfo> info = HXModelPageInfo::makeWithContext(shown->context.get());
    info->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size));
    auto text = HXModelBodyTextInfo::makeWithContext_geometry(shown->context.get(),
                                                              RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size));
    info->addBodyBoxInfo_insertContext(text);
    info->drawablesZOrder()->addDrawable(text);
    shown->body->addPageInfo(info);
    shown->pages.pages().push_back(info);

    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(shown->context.get());
    type->setPageSize(size);
    shown->controller = HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
        &shown->pages, nullptr, nullptr, type.get());
    shown->controller->layoutThroughRelativePageIndex_layoutController(0, nullptr);
    shown->section->setPageController(shown->controller.get());
    shown->section->setPages({info});
    shown->icc->setDelegate(shown->bookmarks.get());
    shown->host->setInteractiveCanvasController(shown->icc.get());
    textbookPages().push_back(std::move(shown));
    return true;
}

void showTextbookPages(UXWindow* window) {
    for (const std::unique_ptr<TextbookPage>& page : textbookPages()) {
        Ref<UXView> view = page->view.lock();
        if (!view || view->window() != window) continue;
        // The picture shows the page as it settles, not the first frame of its implicit animations.
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        page->host->view()->setFrame(view->bounds());
        view->addSubview(page->host->view());
        page->host->view()->layoutIfNeeded();
        page->icc->setInfosToDisplay({page->section});
        page->icc->layoutIfNeeded();
        UXTransaction::commit();
    }
}
