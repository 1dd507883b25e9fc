/*
 * Runs whole info trees through a layout controller and checks the lines and frames that text gets
 * in boxes and table cells. A test builds infos around a storage of text, hands them over with
 * setInfos, calls validateLayouts and then reads the layouts; a later change is followed by
 * another validateLayouts before anything is read again. The wrap tests share a page of one text
 * box and one figure, while the last test uses its own storage and layout classes so that a text
 * can name the layout it wants.
 */
#include "RVWPLayout.h"
#include "platform/core/OBRegistry.h"

#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVTWPTableInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVWPShapeLayout.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

namespace {

// A book's own text and its text layout, found through the names the text gives.
class TRVWPBookLayout : public RVWPLayout {};
class TRVWPBookStorage : public RVWPStorage {
public:
    // Makes a body text that answers layoutName when asked for its layout class. Both test classes
    // are registered on the first call, before the first storage exists, so a test need not
    // register them itself.
    static Ref<TRVWPBookStorage> make(RVPObjectContext* context, std::string_view text, RVSStylesheet* sheet, RVSStyle* style,
                                      std::string layoutName) {
        // The initialiser of a function-local static runs once, so the five calls of the class
        // test define the names a single time.
        static const bool registered = [] {
            // The factory gives the registry a way to make this layout from its name; the tests
            // never construct one themselves.
            OBRegistry::shared().def<TRVWPBookLayout, RVWPLayout>("TRVWPBookLayout").factory([] {
                return Ref<OBObject>(adopt(new TRVWPBookLayout()));
            });
            // The selector is layoutClass although the method is layoutName. The method is found
            // through this string, so renaming the selector would cut the storage off from whoever
            // asks for its layout class.
            OBRegistry::shared().def<TRVWPBookStorage, RVWPStorage>("TRVWPBookStorage").dispatched("layoutClass", &TRVWPBookStorage::layoutName);
            return true;
        }();
        (void)registered;
        Ref<TRVWPBookStorage> storage = adopt(new TRVWPBookStorage(context, sheet));
        storage->_layoutName = std::move(layoutName);
        storage->setUpWithString_paragraphStyle_listStyle(text, style, nullptr);
        return storage;
    }
    std::string layoutName() { return _layoutName; }

private:
    TRVWPBookStorage(RVPObjectContext* context, RVSStylesheet* sheet) : RVWPStorage(context, RVWPStorageKindBody, Ref<RVSStylesheet>(sheet)) {}
    std::string _layoutName;
};

class RVWPLayoutClass : public RVWPLayoutTest {};

// Test font at 8 points: each unit 4 wide, lines 9 high.
class RVWPLayoutWrap : public RVWPLayoutTest {
protected:
    // Keeps the infos and the controller alive together. The pointer from text() owns nothing, so
    // it must not be used after its Page is gone.
    struct Page {
        Ref<RVDGroupInfo> page;
        Ref<RVWPShapeInfo> box;
        Ref<RVDShapeInfo> figure;
        Ref<RVDLayoutController> controller;
    };
    Page page(GFRect figureFrame, int32_t type, int32_t direction, double margin, GFSize boxSize = {100, 100}) {
        Page p;
        p.page = RVDGroupInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {300, 300}));
        p.box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, boxSize), nullptr,
            storage("aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa"));
        p.figure = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle(figureFrame.origin, figureFrame.size), nullptr,
            RVDPathSource::pathSourceForShapeType_naturalSize(0, figureFrame.size));
        // The wrap is a setting of the figure, not of the text box, and it is in place before the
        // first validateLayouts.
        p.figure->setExteriorTextWrap(RVDExteriorTextWrap::makeWithType_direction_fitType_margin(type, direction, 0, margin));
        // Box and figure become children of the same page, because the box's text wraps around
        // siblings.
        p.page->addChildInfo(p.box);
        p.page->addChildInfo(p.figure);
        p.controller = RVDLayoutController::makeWithCanvas(nullptr);
        p.controller->setInfos({p.page});
        p.controller->validateLayouts();
        return p;
    }
    // The cast is unchecked: it holds because p.box is a text box info, whose layout is an
    // RVWPShapeLayout. Call it only after the controller has validated its layouts, as page()
    // does.
    static RVWPLayout* text(const Page& p) {
        return static_cast<RVWPShapeLayout*>(p.controller->layoutForInfo(p.box.get()))->containedLayout();
    }
    // Copies the fragments of all columns into one list, so a list taken before a new layout pass
    // stays readable after it.
    static std::vector<RVWPLineFragment> lineList(const Page& p) {
        std::vector<RVWPLineFragment> out;
        for (const Ref<RVWPColumn>& column : text(p)->columns())
            for (const RVWPLineFragment& l : column->lineFragments()) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(RVWPLayoutWrap, TextFlowsAroundAWrapPolygonLineByLine) {
    struct Case {
        const char* name;
        GFRect figure;
        int32_t type, direction;
        double margin;
        // The free segment of the first and the third line (x from, x to), and the number of lines.
        double firstFrom, firstTo, thirdFrom, thirdTo;
        size_t lines;
    };
    // Lines start at 0, 9 and 18, so a figure 20 high narrows the first three. A width of 60 holds
    // three words (56 points): nine words go beside the figure and six need two full lines, five
    // in all. A width of 20 holds one word, which leaves twelve for three full lines, six in all.
    // The margin cuts the width to 55, one point too few for three words, so six go beside the
    // figure and nine fill two more lines.
    const Case cases[] = {
        {"right edge", {{60, 0}, {40, 20}}, 1, 0, 0, 0, 60, 0, 60, 5},
        {"right of it only", {{20, 0}, {20, 20}}, 1, 2, 0, 40, 100, 40, 100, 5},
        {"left of it only", {{20, 0}, {20, 20}}, 1, 1, 0, 0, 20, 0, 20, 6},
        {"with a margin", {{60, 0}, {40, 20}}, 1, 0, 5, 0, 55, 0, 55, 5},
        {"no wrap", {{60, 0}, {40, 20}}, 0, 0, 0, 0, 100, 0, 100, 3},
        {"below it", {{60, 0}, {40, 9}}, 1, 0, 0, 0, 60, 0, 100, 4},
    };
    for (const Case& c : cases) {
        Page p = page(c.figure, c.type, c.direction, c.margin);
        std::vector<RVWPLineFragment> lines = lineList(p);
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        // The third line starts at 18: still beside a figure 20 high, but clear of one 9 high,
        // where its segment is the full 0 to 100 again. The smallest expected count is 3, so index
        // 2 exists once the count has been asserted.
        for (size_t i : {size_t(0), size_t(2)}) {
            ASSERT_EQ(lines[i].segments.size(), 1u) << c.name << " line " << i;
            EXPECT_DOUBLE_EQ(GFRectGetMinX(lines[i].segments[0]), i == 0 ? c.firstFrom : c.thirdFrom) << c.name << " " << i;
            EXPECT_DOUBLE_EQ(GFRectGetMaxX(lines[i].segments[0]), i == 0 ? c.firstTo : c.thirdTo) << c.name << " " << i;
            // A line stays inside its segment.
            EXPECT_LE(lines[i].origin.x + lines[i].width, GFRectGetMaxX(lines[i].segments[0]) + 1e-9) << c.name;
        }
    }
}

TEST_F(RVWPLayoutWrap, AboveAndBelowMovesTheTextDownAndMovingTheFigureRelaysIt) {
    // The figure is as wide as the box, from 0 to 100, so no line fits beside it and the text has
    // to start at 20 or lower.
    Page p = page({{0, 0}, {100, 20}}, 2, 0, 0);
    std::vector<RVWPLineFragment> lines = lineList(p);
    ASSERT_FALSE(lines.empty());
    EXPECT_GE(lines[0].top, 20);
    // The figure moves away: the text, which depends on it, is laid out again from the top.
    p.controller->layoutForInfo(p.figure.get())->dragBy({0, 200});
    // The figure now spans 200 to 220, below the box that ends at 100, so nothing holds the first
    // line down any more.
    p.controller->validateLayouts();
    lines = lineList(p);
    ASSERT_FALSE(lines.empty());
    EXPECT_DOUBLE_EQ(lines[0].top, 0);
}

TEST_F(RVWPLayoutWrap, ABoxWithoutAHeightTakesTheTextsHeight) {
    // A width of 30 holds seven units, while two of these words with their space need nine, so a
    // line takes one word and the number of lines equals the number of words.
    auto box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(context.get(), RVDInfoGeometry::makeWithWidth(30),
                                                                      nullptr, storage("aaaa bbbb cccc"));
    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({box});
    controller->validateLayouts();
    RVDLayout* layout = controller->layoutForInfo(box.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_DOUBLE_EQ(layout->geometry()->size().width, 30);
    EXPECT_DOUBLE_EQ(layout->geometry()->size().height, 27);  // three lines of 9
    // Typing invalidates the text, and the box grows with it.
    box->containedStorage()->appendString(" dddd");
    // The fourth word adds a fourth line, 4 times 9 being 36. The layout pointer from before is
    // read again, so the test also relies on the controller keeping the same layout object for the
    // box.
    controller->validateLayouts();
    EXPECT_DOUBLE_EQ(layout->geometry()->size().height, 36);
}

TEST_F(RVWPLayoutWrap, TableCellsLayTheirTextInTheirCells) {
    auto table = RVTWPTableInfo::makeWithContext_geometry_rowHeights_columnWidths(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({10, 10}, {100, 40}), {20, 20}, {40, 60});
    table->setCellStorage_atRow_column(storage("aaaa"), 0, 0);
    table->setCellStorage_atRow_column(storage("bbbb bbbb"), 1, 1);
    auto controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({table});
    controller->validateLayouts();
    RVDLayout* layout = controller->layoutForInfo(table.get());
    ASSERT_NE(layout, nullptr);
    // Of the four cells only the two given a storage have a child layout. The second child is the
    // cell at row 1, column 1.
    ASSERT_EQ(layout->children().size(), 2u);
    auto* second = static_cast<RVWPLayout*>(layout->children()[1].get());
    // The table's origin (10, 10) plus the first column's 40 and the first row's 20 gives (50,
    // 30); the size is the second column's width by the second row's height.
    EXPECT_TRUE(GFRectEqualToRect(second->frameInRoot(), {{50, 30}, {60, 20}}));
    EXPECT_EQ(second->range().length, 9u);
}

// A drawable attached inline: a child of the text, as wide as its room in the line, placed where the line puts it.
TEST_F(RVWPLayoutWrap, AnInlineDrawableTakesItsRoomInItsLineAndIsPlacedThere) {
    Ref<RVWPStorage> text = storage("aa bb");
    // The figure's own position lies far outside the box, so a frame at x 12 can only come from
    // the line that holds it.
    Ref<RVDShapeInfo> figure = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({500, 500}, {30, 20}), nullptr,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, {30, 20}));
    ASSERT_TRUE(text->insertAttachment_atCharIndex(
        RVWPDrawableAttachment::makeWithContext_drawable_isAnchored(context.get(), figure, false).get(), 3));  // "aa |bb"
    Ref<RVWPShapeInfo> box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {200, 100}), nullptr, text);
    Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
    controller->setInfos({box});
    controller->validateLayouts();
    RVWPLayout* layout = static_cast<RVWPShapeLayout*>(controller->layoutForInfo(box.get()))->containedLayout();
    ASSERT_EQ(layout->children().size(), 1u);
    auto* placed = dynamic_cast<RVDLayout*>(layout->children()[0].get());
    ASSERT_TRUE(placed && placed->info() == figure.get());
    const GFRect frame = placed->geometry()->frame();
    EXPECT_DOUBLE_EQ(frame.size.width, 30);
    EXPECT_DOUBLE_EQ(frame.size.height, 20);
    EXPECT_DOUBLE_EQ(frame.origin.x, 12);  // after "aa ", 4 a unit
    EXPECT_GE(frame.origin.y, 0);
    EXPECT_LE(frame.origin.y, 9);
    ASSERT_FALSE(layout->columns().empty());
    EXPECT_GE(layout->columns()[0]->lineFragments()[0].ascent, 20);  // the line is as tall as the drawable
    // The limit for a child is the width of the box, 200, and not the 30 the figure happens to
    // take.
    EXPECT_EQ(layout->maximumFrameSizeForChild(placed).width, 200);
}

TEST_F(RVWPLayoutClass, ATextBoxIsLaidOutByTheTextLayoutItsTextNames) {
    struct Case {
        const char* named;
        const char* made;
    };
    // The first two names are RVWPLayout and a subclass of it, and are used as given. RVDGroupInfo
    // is an info rather than a text layout and NoSuchLayout is not registered here; both must fall
    // back to RVWPLayout, so that a bad name still leaves the box with its text.
    for (const Case& c : {Case{"TRVWPBookLayout", "TRVWPBookLayout"}, Case{"RVWPLayout", "RVWPLayout"},
                          Case{"RVDGroupInfo", "RVWPLayout"}, Case{"NoSuchLayout", "RVWPLayout"}, Case{"", "RVWPLayout"}}) {
        Ref<RVWPShapeInfo> box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {100, 100}), nullptr,
            TRVWPBookStorage::make(context.get(), "words in a box", sheet.get(), body.get(), c.named));
        Ref<RVDLayoutController> controller = RVDLayoutController::makeWithCanvas(nullptr);
        controller->setInfos({box});
        controller->validateLayouts();
        // This cast gives null for another kind of layout, so the assertion reports a wrong class
        // before anything is read through the pointer.
        auto* shape = dynamic_cast<RVWPShapeLayout*>(controller->layoutForInfo(box.get()));
        ASSERT_NE(shape, nullptr) << c.named;
        ASSERT_NE(shape->containedLayout(), nullptr) << c.named;
        // The static type is RVWPLayout in all cases, so the runtime class name is what tells the
        // layouts apart.
        EXPECT_EQ(shape->containedLayout()->obClass()->name(), c.made) << c.named;
        EXPECT_FALSE(shape->containedLayout()->columns().empty()) << "laid out either way: " << c.named;
    }
}
