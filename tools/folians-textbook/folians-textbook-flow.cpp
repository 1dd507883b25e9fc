/*
 * Lays out a text file as one flow page around an anchor character and prints the page height and
 * its chunks on one line. FlowNode plays the book's node: it builds the model objects, is both
 * delegate and observer of the page controller, and holds the layout controller. The command
 * prepares the chunk estimates, shows a span around the anchor's chunk, lays out there, steps the
 * background timer if --all is given, then prints and perhaps draws. The estimates have to be
 * ready before the layout anchor is made, because its position comes from them.
 */
#include "folians-textbook-flow.h"

#include "folians-textbook-flow-png.h"
#include "folians-textbook-body.h"
#include "folians-textbook-output.h"
#include "app/textbook/layout/HXFlowLayoutAnchor.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXFlowPageController.h"
#include "app/textbook/layout/HXFlowPageLayout.h"
#include "app/textbook/layout/HXPageListDelegate.h"
#include "app/textbook/layout/HXSectionInfo.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolFontMetrics.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Applies on both sides of the anchor's chunk top, so the default view is 1600 high.
constexpr double kDefaultPadding = 800;
// Past any chapter's chunk count: the timer stops itself long before.
constexpr uint64_t kMaxTimerSteps = 10'000'000;

// TEXT and --width are required, which parse checks at its end; an empty png means that no picture
// is wanted.
struct Options {
    std::string text, png;
    double width = 0, padding = kDefaultPadding;
    uint64_t anchor = 0;
    bool compact = false, all = false, testMetrics = false;
};

// Options and TEXT may come in any order. A second bare word fails just as an unknown option does,
// because text is then already set.
Options parse(ToolArguments& args) {
    Options o;
    bool haveWidth = false;
    while (!args.atEnd()) {
        if (args.take("--width")) o.width = args.takeNumber("--width", 1, 10000), haveWidth = true;
        else if (args.take("--padding")) o.padding = args.takeNumber("--padding", 0, 1e6);
        else if (args.take("--anchor")) o.anchor = uint64_t(args.takeInteger("--anchor", 0));
        else if (args.take("--compact")) o.compact = true;
        else if (args.take("--all")) o.all = true;
        else if (args.take("--png")) o.png = args.takeWord("--png");
        else if (args.take("--metrics")) o.testMetrics = toolTakeTestMetrics(args);
        else if (args.nextIsOption() || !o.text.empty()) args.failUnexpected();
        else o.text = args.takeWord("TEXT");
    }
    if (o.text.empty()) ToolArguments::fail("TEXT is missing");
    if (!haveWidth) ToolArguments::fail("--width is needed");
    return o;
}

// Where the tool's reader looks, asked by name as a canvas would be: a span around the anchor.
class FTFlowCanvasController : public OBObject {
public:
    // Changed by show and visibleFollowing, so code asking by name gets the rect as it is at that
    // moment.
    GFRect visible{};
    GFRect visibleUnscaledRect() const { return visible; }
};
// Serves as the layout controller's canvas when there is no picture. With one, only its controller
// is used, handed to the picture's canvas.
class FTFlowCanvas : public OBObject {
public:
    Ref<FTFlowCanvasController> controller = adopt(new FTFlowCanvasController());
    OBObject* canvasController() const { return controller.get(); }
};

// Has to run before a node is laid out, since both methods are found by their registered names.
// The static initialiser makes a second call do nothing.
void registerToolClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<FTFlowCanvasController, OBObject>("FTFlowCanvasController")
            .exposed("visibleUnscaledRect", &FTFlowCanvasController::visibleUnscaledRect);
        r.def<FTFlowCanvas, OBObject>("FTFlowCanvas").exposed("canvasController", &FTFlowCanvas::canvasController);
        return true;
    }();
    (void)once;
}

// The tool's node: one flow page of one body box as wide as the page, shown on the tool's canvas.
class FlowNode : public HXPageListDelegate, public HXFlowLayoutObserver {
public:
    // With a picture, the node lays out into its canvas's layout controller.
    FlowNode(const std::string& text, const Options& o, FoliansTextbookFlowPicture* picture)
        : HXPageListDelegate({o.width, 5000}), _compact(o.compact) {
        // The context comes first because the model objects below are made in it, and the storage
        // is set before the body takes it over.
        _context = RVPObjectContext::make();
        setStorage(foliansTextbookBodyStorage(_context.get(), text));
        _body = HXModelContentNodeBody::makeWithContext(_context.get());
        _body->setBodyStorage(Ref<HXWPStorage>(storage()));
        _page = HXModelFlowPageInfo::makeWithContext(_context.get());
        _page->setHasBodyFlow(true);
        _page->setAutosizes(true);
        _page->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, pageSize()));
        _page->addBodyBoxInfo_insertContext(HXModelBodyTextInfo::makeWithContext_geometry(
            _context.get(), RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, {o.width, 100})));
        _body->addPageInfo(_page);
        // The same page goes to the body, the delegate's page list and the section; the section is
        // what show hands to the layout controller.
        pages().push_back(_page);
        _type = HXPresentationType::flowPresentationTypeInContext_pageSize(_context.get(), pageSize());
        _controller = HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
            this, this, nullptr, _type.get());
        _section->setPageController(_controller.get());
        _section->setPages({_page});
        // With a picture the layouts must belong to its canvas, as that canvas draws them later;
        // otherwise the tool's own canvas is enough.
        _layouts = picture ? Ref<RVDLayoutController>(picture->layoutControllerForReader(_canvas->controller.get()))
                           : RVDLayoutController::makeWithCanvas(_canvas.get());
    }
    ~FlowNode() override {
        // The layouts are emptied while the section and the page controller are still whole; only
        // then are those two parted and the controller torn down.
        _layouts->setInfos({});
        _layouts->validateLayouts();
        _section->setPageController(nullptr);
        _controller->teardown();
    }

    HXFlowPageController& controller() const { return *_controller; }
    // Null when the layout controller has no flow layout for the page; callers check for it.
    HXFlowPageLayout* layout() const { return dynamic_cast<HXFlowPageLayout*>(_layouts->layoutForInfo(_page.get())); }
    void show(GFRect visible) {
        // The rect is set before validating, so that a layout asking for it meanwhile gets the new
        // one.
        _canvas->controller->visible = visible;
        _layouts->setInfos({_section});
        _layouts->validateLayouts();
    }
    void validate() { _layouts->validateLayouts(); }
    // The reader's view follows the anchored text as real heights replace estimates.
    GFRect visibleFollowing(HXFlowLayoutAnchor& anchor) const {
        // Changes the stored rect, so a second call would add the shift again. A view from y 4200
        // whose anchor moved down by 150 then starts at 4350.
        _canvas->controller->visible.origin.y += anchor.deltaFromOriginalOffset().y;
        return _canvas->controller->visible;
    }

    bool isCompactFlowPresentationForPageController(OBObject*) override { return _compact; }
    // Nothing to do here: the command reads the height itself once layout is over.
    void flowPageControllerWillChangeContentHeight(OBObject*) override {}
    GFRect flowPageController_overrideForBodyFrame(OBObject*, GFRect frame) override { return frame; }

private:
    bool _compact;
    Ref<RVPObjectContext> _context;
    Ref<HXModelContentNodeBody> _body;
    Ref<HXModelFlowPageInfo> _page;
    Ref<HXPresentationType> _type;
    Ref<HXFlowPageController> _controller;
    Ref<HXSectionInfo> _section = HXSectionInfo::make();
    Ref<FTFlowCanvas> _canvas = adopt(new FTFlowCanvas());
    Ref<RVDLayoutController> _layouts;
};

// Ranges, tops and heights come from the controller, so this works with a null layout too; each
// chunk then prints as not laid out.
OBValue chunksOf(HXFlowPageController& controller, HXFlowPageLayout* layout) {
    OBArray chunks;
    const std::vector<HXFlowPageController::BodyHint> hints = controller.bodyHints();
    for (uint64_t i = 0; i < hints.size(); ++i) {
        // The index is checked against the layout's own list, which may be shorter than the list
        // of hints.
        const bool laidOut = layout && i < layout->flowBodyLayouts().size() && layout->flowBodyLayouts()[i]->isLaidOut();
        chunks.push_back(OBValue::dictionary({{"range", OBValue::array({OBValue(hints[i].textRange.location),
                                                                         OBValue(hints[i].textRange.length)})},
                                              {"top", OBValue(controller.bodyTopAtIndex(i))},
                                              {"height", OBValue(hints[i].height)},
                                              {"laidOut", OBValue(laidOut)}}));
    }
    return OBValue(std::move(chunks));
}

// The background timer's steps on a clock of the tool's own, until it stops itself.
void layOutInTheBackground(FlowNode& node) {
    // Replaces the running clock until this function returns, so no real time is spent waiting.
    OBManualClockScope manual;
    for (uint64_t step = 0; step < kMaxTimerSteps; ++step) {
        // Fetched afresh at each step and not kept across validate. If there is no timer to begin
        // with, the loop ends before its first step.
        HXFlowPageLayout* layout = node.layout();
        if (!layout || !layout->layoutTimer()) return;
        OBTestPump::runFor(HXFlowPageLayout::kLayoutInterval);
        node.validate();
    }
}

}  // namespace

int foliansTextbookFlow(ToolArguments& args) {
    const Options o = parse(args);
    registerToolClasses();
    std::optional<OBData> data = OBData::dataWithContentsOfFile(o.text);
    if (!data) {
        std::fprintf(stderr, "folians-textbook: cannot read %s\n", o.text.c_str());
        return 1;
    }
    // Chosen before the node exists, so that its text is measured with one set of metrics from the
    // start.
    GFFont::setUsesTestMetrics(o.testMetrics);
    // Declared before node and so destroyed after it: the node's destructor still works on the
    // picture's layout controller.
    std::unique_ptr<FoliansTextbookFlowPicture> picture;
    if (!o.png.empty()) picture = std::make_unique<FoliansTextbookFlowPicture>();
    FlowNode node(data->toString(), o, picture.get());
    // An anchor equal to the length is allowed and means the end of the text: with 500 characters,
    // 500 passes and 501 fails.
    if (o.anchor > node.storage()->length())
        ToolArguments::fail("--anchor " + std::to_string(o.anchor) + " is past the text's " +
                            std::to_string(node.storage()->length()) + " characters");
    HXFlowPageController& controller = node.controller();
    controller.prepareForLayout();
    // The reader looks at the top of the anchor's chunk, as estimated before anything is laid out.
    uint64_t chunk = 0;
    // A range's end is the first position after it, so an anchor on a border belongs to the later
    // chunk: with chunks 0 to 1000 and 1000 to 2000, anchor 999 picks chunk 0 and anchor 1000
    // picks chunk 1. The last chunk also takes the text's end.
    const std::vector<HXFlowPageController::BodyHint> hints = controller.bodyHints();
    while (chunk + 1 < hints.size() && hints[chunk].textRange.end() <= o.anchor) ++chunk;
    const double anchorY = controller.bodyTopAtIndex(chunk);
    // With anchorY 5000 and padding 800 the view runs from 4200 to 5800; near the page's top it
    // starts at a negative y.
    node.show({{0, anchorY - o.padding}, {o.width, 2 * o.padding}});
    // Made while heights are still estimates, so that its delta can later tell how far real layout
    // has moved this spot.
    Ref<HXFlowLayoutAnchor> anchor = HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(&controller, {0, anchorY});
    // The call below takes their addresses, so it gets copies and o.padding stays as given.
    double above = o.padding, below = o.padding;
    controller.layoutContentAtLayoutAnchor_padAbove_padBelow(anchor.get(), &above, &below);
    node.validate();
    if (o.all) layOutInTheBackground(node);
    // Printed before the drawing, so the chunks are out even when the picture fails and the exit
    // code is 1.
    const bool printed = foliansTextbookPrintLine(OBValue::dictionary(
        {{"pageHeight", OBValue(controller.desiredPageSizeForRelativePageIndex(0).height)},
         {"chunks", chunksOf(controller, node.layout())}}));
    if (!printed) return 1;
    return !picture || picture->writePNG(node.visibleFollowing(*anchor), controller.desiredPageSizeForRelativePageIndex(0), o.png)
               ? 0
               : 1;
}
