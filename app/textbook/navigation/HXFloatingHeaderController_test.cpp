/*
 * Drives the floating header controller through the runtime by selector, with a small delegate
 * that serves sections and layers from two vectors. The fixture puts a table in a window, connects
 * both to a controller and reloads once, so each test starts with three headers in place. The
 * tests then change the offset or the sections and read the layers' positions and parents
 * directly.
 */
#include "app/textbook/navigation/HXFloatingHeaderController.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBValidationRows.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The glossary's role: sections of rows, a header layer for each.
class TTerms : public OBObject, public HXFloatingHeaderControllerProtocol {
public:
    struct Section { uint64_t first, rows; };
    std::vector<Section> sections;
    // Owns the layers, since the protocol hands them out as raw pointers.
    std::vector<Ref<UXLayer>> layers;
    // Makes new layers on each call, so a reload test can tell the old ones from the new.
    void make(std::vector<Section> s) {
        sections = std::move(s);
        layers.clear();
        for (size_t i = 0; i < sections.size(); ++i) layers.push_back(UXLayer::make());
    }
    uint64_t numberOfFloatingHeaders(HXFloatingHeaderController*) override { return sections.size(); }
    UXLayer* layerForFloatingHeaderAtIndex_forController(uint64_t i, HXFloatingHeaderController*) override { return layers[i].get(); }
    uint64_t rowNumberForFloatingHeaderAtIndex_forController(uint64_t i, HXFloatingHeaderController*) override { return sections[i].first; }
    uint64_t numberOfRowsForFloatingHeaderAtIndex_forController(uint64_t i, HXFloatingHeaderController*) override { return sections[i].rows; }
};

// SetUp runs for every test, but the class is registered once per process: the static's
// initialiser runs only the first time.
void registerTerms() {
    static bool once = [] {
        OBRegistry::shared().def<TTerms, OBObject>("THXFloatingTerms").adopts("HXFloatingHeaderControllerProtocol");
        return true;
    }();
    (void)once;
}

class HXFloatingHeaderControllerTest : public UXToolkitTest {
protected:
    // The order matters: the table joins the window before reloadData, because the first reload
    // adds the headers view to the table's superview.
    void SetUp() override {
        registerTerms();
        window = makeVisibleWindow({320, 480});
        table = UXTableView::makeWithFrame_style({{0, 20}, {320, 400}}, UXTableViewStylePlain);
        table->setRowHeight(44);
        // 40 rows of 44 make 1760 points; in a table 400 high, offsets up to 1360 are within the
        // content, which covers the cases below.
        table->setContentSize({320, 44 * 40});
        window->addSubview(table.get());
        terms = adopt(new TTerms());
        // Rows 0-2, a one-row section at 3, rows 4-9.
        terms->make({{0, 3}, {3, 1}, {4, 6}});
        // Created by class name, as the constructor is private and the registered class is under
        // test as well. A failed cast leaves the reference null, and the assertion stops the test
        // there.
        controller = Ref<HXFloatingHeaderController>(dynamic_cast<HXFloatingHeaderController*>(obClassNamed("HXFloatingHeaderController")->makeInstance().get()));
        ASSERT_TRUE(controller);
        // The cast passes the OBObject base that setDelegate takes; TTerms has a second base, the
        // protocol.
        obSend<void>(controller.get(), obSel("setDelegate:"), static_cast<OBObject*>(terms.get()));
        obSend<void>(controller.get(), obSel("setTableView:"), table.get());
        obSend<void>(controller.get(), obSel("reloadData"));
    }
    std::vector<GFFloat> ys() const {
        std::vector<GFFloat> out;
        for (const Ref<UXLayer>& l : terms->layers) out.push_back(l->position().y);
        return out;
    }

    Ref<UXWindow> window;
    Ref<UXTableView> table;
    // The controller keeps only weak references to the table and the delegate, so the fixture has
    // to keep both alive.
    Ref<TTerms> terms;
    Ref<HXFloatingHeaderController> controller;
};

TEST_F(HXFloatingHeaderControllerTest, HeadersScrollPinAndArePushedUpWithTheirSections) {
    UXView* headers = controller->headersView();
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->superview(), window.get());
    // The last subview is drawn on top.
    EXPECT_EQ(window->subviews().back().get(), headers) << "over the table";
    EXPECT_EQ(headers->frame(), table->frame());
    EXPECT_FALSE(headers->isUserInteractionEnabled());
    EXPECT_TRUE(headers->clipsToBounds());
    const OBArray data = controller->headersData();
    ASSERT_EQ(data.size(), 3u);
    // Row 3 times 44.
    EXPECT_EQ(data[1]["miny"].doubleValue(), 132);
    EXPECT_EQ(data[1]["maxy"].doubleValue(), 132) << "one row: the section ends where it starts";
    // The last row is 4 + 6 - 1 = 9, and 9 times 44 is 396.
    EXPECT_EQ(data[2]["maxy"].doubleValue(), 396);

    struct Case { GFFloat offset; std::vector<GFFloat> ys; };
    // Spans are 0 to 88, 132 to 132 and 176 to 396. At 200 the third header's first row is at -24
    // and its last at 196, so it is pinned at 0; at 500 the last row is at -104 and takes the
    // header with it.
    const Case cases[] = {
        {0, {0, 132, 176}},
        {50, {0, 82, 126}},      // the first pinned while its rows pass under the top
        {140, {-52, -8, 36}},    // pushed up past its last row; the one-row section is never pinned
        {200, {-112, -68, 0}},
        {500, {-412, -368, -104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        obSend<void>(controller.get(), obSel("layoutHeaders"));
        // Exact comparison works because these are small whole numbers, which float holds without
        // rounding.
        EXPECT_EQ(ys(), c.ys);
        for (const Ref<UXLayer>& l : terms->layers) EXPECT_EQ(l->position().x, 0);
    }
}

TEST_F(HXFloatingHeaderControllerTest, ReloadingReplacesTheLayersInTheOneHeadersView) {
    UXView* headers = controller->headersView();
    // Copies the references, so the old layers outlive make() and their superlayer can still be
    // checked after the reload.
    const std::vector<Ref<UXLayer>> first = terms->layers;
    for (const Ref<UXLayer>& l : first) EXPECT_EQ(l->superlayer(), headers->layer());
    terms->make({{0, 10}});
    controller->reloadData();
    // The second reload reuses the view made by the first.
    EXPECT_EQ(controller->headersView(), headers);
    for (const Ref<UXLayer>& l : first) EXPECT_EQ(l->superlayer(), nullptr);
    EXPECT_EQ(terms->layers[0]->superlayer(), headers->layer());
    EXPECT_EQ(controller->headersData().size(), 1u);
    // Counts how often the view occurs in the window, to show that reloading did not add it again.
    size_t headerViews = 0;
    for (const Ref<UXView>& v : window->subviews()) headerViews += v.get() == headers;
    EXPECT_EQ(headerViews, 1u);

    // Hidden through the selector and shown through the direct call, so both routes are exercised.
    obSend<void>(controller.get(), obSel("setHeaderHidden:"), true);
    EXPECT_TRUE(headers->isHidden());
    controller->setHeaderHidden(false);
    EXPECT_FALSE(headers->isHidden());
}

TEST_F(HXFloatingHeaderControllerTest, RegistersItsMembersByName) {
    std::vector<OBValidationRow> rows = {{OBValidationRow::KindOf, "HXFloatingHeaderController", "OBObject"}};
    for (const char* sel : {"reloadData", "layoutHeaders", "setHeaderHidden:", "delegate", "setDelegate:", "tableView", "setTableView:",
                            "headersData", "headersView"})
        rows.push_back({OBValidationRow::OwnMethod, "HXFloatingHeaderController", sel});
    // These are checked as required methods of the protocol, separately from the controller's own
    // methods above.
    for (const char* sel : {"numberOfFloatingHeaders:", "layerForFloatingHeaderAtIndex:forController:",
                            "rowNumberForFloatingHeaderAtIndex:forController:", "numberOfRowsForFloatingHeaderAtIndex:forController:"})
        rows.push_back({OBValidationRow::ProtocolRequired, "HXFloatingHeaderControllerProtocol", sel});
    EXPECT_EQ(obValidationFailures(rows), std::vector<std::string>{});
}

}  // namespace
