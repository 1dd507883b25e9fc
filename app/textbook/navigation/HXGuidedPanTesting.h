#pragma once
// Test support: a four-page chapter of two-column paginated pages in a phone's compact window, on a real
// document view with its guided pan, and the columns and wells the tests reach for.

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/documentview/HXDocumentViewTesting.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/layout/HXBodyLayout.h"
#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/navigation/HXGuidedPanColumnTarget.h"
#include "app/textbook/navigation/HXGuidedPanPageTarget.h"
#include "app/textbook/navigation/HXGuidedPanRectWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDRootLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/ui/UXTouchDriver.h"

#include <functional>
#include <string>

namespace hxguidedpantest {

using namespace hxdocumentviewtest;

// The test book's reading step, with two columns of text on every paginated page: body boxes of kColumn and
// kSecondColumn holding kLinesPerPage short paragraphs between them.
constexpr GFRect kColumn{{40, 40}, {200, 620}};
constexpr GFRect kSecondColumn{{280, 40}, {200, 620}};
constexpr uint64_t kLinesPerPage = 80;
inline const std::string kLine = "Lines of text.\n";

inline bool readColumns(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm form, HXContentLoadResult& result) {
    if (!readPages(operation, form, result)) return false;
    HXModelContentNodeBody* body = result.bodies.back().second.get();
    RVPObjectContext* context = operation->contentNode()->context();
    const std::vector<Ref<HXModelPageInfo>> pages = body->pages();
    std::string text;
    for (uint64_t line = 0; line < pages.size() * kLinesPerPage; ++line) text += kLine;
    Ref<HXWPStorage> storage = body->bodyStorage();
    storage->replaceCharactersInRange_withString({0, storage->length()}, text);
    body->setNodeUniqueID_forInfo("body", storage);  // the text the page's body box shows
    const uint64_t perPage = kLinesPerPage * kLine.size();
    for (size_t p = 0; p < pages.size(); ++p) {
        pages[p]->setPageStartCharIndex(p * perPage);
        pages[p]->setPageEndCharIndex((p + 1) * perPage);
        for (GFRect box : {kColumn, kSecondColumn})
            pages[p]->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
                context, RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size)));
    }
    return true;
}

class HXGuidedPanControllerTest : public DocumentViewTest {
protected:
    // A chapter of four pages in a phone's compact window.
    void openOnPhone() {
        book = std::make_unique<Book>(BookSpec{false, true, false, {{4}}, {1024, 1400}});
        HXModelContentLoadOperation::setReadingStep(readColumns);
        show();
        vc->p_updateScrollViewAndZoomSettingsForSize(window->bounds().size);
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    HXInteractiveCanvasController* icc() const { return dynamic_cast<HXInteractiveCanvasController*>(vc->interactiveCanvasController()); }
    HXGuidedPanController* guide() const { return dynamic_cast<HXGuidedPanController*>(vc->guidedPanController()); }
    std::vector<HXBodyLayout*> bodies() const {
        std::vector<HXBodyLayout*> found;
        std::function<void(RVDAbstractLayout*)> find = [&](RVDAbstractLayout* layout) {
            if (auto* body = dynamic_cast<HXBodyLayout*>(layout)) found.push_back(body);
            for (const Ref<RVDAbstractLayout>& child : layout->children()) find(child.get());
        };
        find(icc()->canvas()->layoutController()->rootLayout());
        return found;
    }
    // The columns in the tree's order, each with its body and its frame in the root.
    struct Column {
        HXBodyLayout* body;
        RVWPColumn* column;
        GFRect frame;
    };
    std::vector<Column> columns() const {
        std::vector<Column> found;
        for (HXBodyLayout* body : bodies())
            for (const Ref<RVWPColumn>& c : body->columns()) found.push_back({body, c.get(), body->rectInRoot(c->typographicBounds())});
        return found;
    }
    // Zoomed to the column (animated, then settled), showing its middle.
    void zoomTo(const Column& column) {
        ASSERT_TRUE(icc()->zoomToColumnWithFrame(column.frame));
        driver->wait(1);
        icc()->showContentLocation(RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(
            {GFRectGetMidX(column.frame), GFRectGetMidY(column.frame)}, icc()->viewScale()).get());
    }
    GFPoint centre() const { return icc()->currentContentLocation()->unscaledPoint(); }
    // The well the layout tree's navigation gave the pan for a neighbouring column.
    Ref<HXGuidedPanWell> wellFor(const Column& neighbour) const {
        for (const Ref<HXGuidedPanWell>& w : guide()->currentWells())
            if (auto* rect = dynamic_cast<HXGuidedPanRectWell*>(w.get()))
                if (auto* t = dynamic_cast<HXGuidedPanColumnTarget*>(rect->target()); t && t->column() == neighbour.column) return w;
        return nullptr;
    }
    GFPoint windowPoint(GFPoint unscaled) const {
        RVDScrollView* scroll = vc->canvasScrollView();
        const GFPoint bounds = icc()->convertUnscaledToBoundsPoint(unscaled);
        return scroll->convertPoint_toView({bounds.x, bounds.y}, window.get());
    }

    PSDeviceModelScope phone{PSDeviceModel::phone()};
    Ref<UXTouchDriver> driver;
};

}  // namespace hxguidedpantest
