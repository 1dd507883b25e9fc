/*
 * Applies the page-turning keys of a tree to views and controllers that are already built.
 * applyPageCurlKeys makes a manual curl from a view's subviews and holds it at a given percent.
 * applyPageScrollerKeys fills a UXRenderPages delegate with colours and a size, then connects it
 * to the scroller and turns to the wanted page. Both return true without doing anything when their
 * key is absent, and both put what they create in kept() so that it outlives the call.
 */
#include "tools/ux-render/ux-render-pages.h"

#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageScrollerViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Null for anything but a readable hex string; the callers choose the fallback.
Ref<UXColor> hexColor(const OBValue& v) {
    Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr;
    return c ? UXColor::colorWithGFColor(c) : nullptr;
}

// Gives the scroller its pages: plain views of the tree's colours.
class UXRenderPages : public OBObject, public FLPageNavigationDelegate {
public:
    UXRenderPages() = default;
    std::vector<Ref<UXColor>> colors;
    GFSize pageSize{};
    // Page numbers start at 1, so page 1 uses colors[0]; numbers outside the list give null. A
    // controller is built on the first request and reused afterwards. The plain pointer returned
    // stays valid because made holds the reference.
    UXViewController* contentViewControllerForPageNumber(int64_t pageNumber) override {
        if (pageNumber < 1 || pageNumber > int64_t(colors.size())) return nullptr;
        Ref<UXViewController>& c = made[size_t(pageNumber - 1)];
        if (!c) {
            c = UXViewController::make();
            Ref<UXView> page = UXView::make({{0, 0}, pageSize});
            page->setBackgroundColor(colors[size_t(pageNumber - 1)]);
            c->setView(page.get());
        }
        return c.get();
    }
    // Must be as long as colors: the index is checked against colors alone.
    std::vector<Ref<UXViewController>> made;
    static void obRegister(OBRegistry& r) {
        r.def<UXRenderPages, OBObject>("UXRenderPages")
            .adopts("FLPageNavigationDelegate")
            .exposed("contentViewControllerForPageNumber:", &UXRenderPages::contentViewControllerForPageNumber);
    }
};

// The tool's objects live as long as it runs.
std::vector<Ref<OBObject>>& kept() {
    // Entries are only ever added, so a curl or delegate placed here is not released while the
    // tool runs.
    static std::vector<Ref<OBObject>> objects;
    return objects;
}

}  // namespace

bool applyPageCurlKeys(UXView* view, const OBValue& d) {
    if (!d["curlPercent"].isNumber()) return true;
    const double percent = d["curlPercent"].doubleValue();
    const auto& subviews = view->subviews();
    if (subviews.size() < 2 || !std::isfinite(percent)) {
        std::fprintf(stderr, "ux-render: a curl needs a left and a right page and a percent that is a number\n");
        return false;
    }
    // References of their own, since subviews is only a view into the parent's list. back stays
    // null for a spread of two.
    Ref<UXView> left = subviews[0], right = subviews[1], back = subviews.size() > 2 ? subviews[2] : nullptr;
    Ref<FLPageCurl> curl = FLPageCurl::makeManual(true, right.get(), {left, right}, back.get(), view);
    curl->setSpineLocation(2);
    if (Ref<UXColor> c = hexColor(d["backColor"])) curl->setBackColor(c.get());
    curl->start(right->frame().origin);
    curl->setPercent(percent);
    kept().push_back(curl);
    return true;
}

bool applyPageScrollerKeys(UXViewController* controller, const OBValue& d) {
    auto* scroller = dynamic_cast<FLPageScrollerViewController*>(controller);
    if (!scroller || !d["pages"].isArray()) return true;
    // The static's initializer runs once, so a tree with several scrollers registers the class a
    // single time.
    static bool registered = [] {
        UXRenderPages::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    Ref<UXRenderPages> pages = make<UXRenderPages>();
    for (const OBValue& v : d["pages"].array()) {
        Ref<UXColor> c = hexColor(v);
        // An unreadable colour becomes a white page instead of being skipped, which keeps later
        // pages at their numbers.
        pages->colors.push_back(c ? c : UXColor::whiteColor());
    }
    pages->made.resize(pages->colors.size());
    const auto& size = d["pageSize"].array();
    pages->pageSize = size.size() == 2 ? GFSize{GFFloat(size[0].doubleValue()), GFFloat(size[1].doubleValue())}
                                       : UXScreen::mainScreen()->bounds().size;
    const int64_t offset = d["pageOffset"].isNumber() ? d["pageOffset"].longLongValue() : 0;
    // Offsets start at 0: with three pages 0 to 2 pass and 3 is refused. An empty list refuses
    // even the default 0.
    if (offset < 0 || offset >= int64_t(pages->colors.size())) {
        std::fprintf(stderr, "ux-render: the page offset %lld is not one of the %zu pages\n", (long long)offset, pages->colors.size());
        return false;
    }
    // The delegate is complete before the scroller gets it, and the page count is set before the
    // turn. The turn takes a page number, so offset 1 becomes page 2.
    scroller->setDelegate(pages.get());
    scroller->setPageCount(int64_t(pages->colors.size()));
    scroller->turnToPageNumber_animated(offset + 1, false);
    kept().push_back(pages);
    return true;
}
