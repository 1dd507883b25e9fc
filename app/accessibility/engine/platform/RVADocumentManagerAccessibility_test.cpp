/*
 * Tests the categories for opening documents, leaving templates, insert panes, the image chooser
 * and the insert popover. Small classes registered under the engine's names carry just the values
 * and methods that the categories use. Each test sets their fields, sends the engine's own
 * message, then looks at the notifications, labels and validation reports that come of it. The
 * fixture registers everything once per process, classes before categories, and the tests share
 * that registration but make their own objects.
 */
#include "app/accessibility/engine/platform/RVKKitAccessibilityTesting.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class TAXDocumentManager : public OBObject {
public:
    // Counts calls, to show that the category still runs the method it replaces.
    int opened = 0;
};

// No state is needed here or in the next class: for these two only the call matters.
class TAXTemplateViewController : public OBObject {};
class TAXToolsChooser : public OBObject {};

class TAXInsertImagePane : public OBObject {
public:
    // Typed as a plain object so that a test can store something that is not an image.
    Ref<OBObject> paneIcon;
};

class TAXInsertPanelPane : public OBObject {
public:
    int64_t selectedIndex = 0;
    OBArray pageViews;
    // Derived from the array, so the count and the pages cannot disagree in a test.
    int64_t pageViewsCount() const { return int64_t(pageViews.size()); }
};

// A chart type as the chart categories leave it: it answers its full description.
class TAXChartType : public OBObject {
public:
    std::string fullDescription;
};

// The three arrays are matched to buttons by position: entry 0 names the button with tag 0.
class TAXTheme : public OBObject {
public:
    OBArray orderedShapeDescriptions, orderedTableDescriptions, orderedTextBoxDescriptions;
};

// This class and the next exist to form the path from the popover's delegate through documentRoot
// to theme, by which the shape, table and text box names are found.
class TAXDocumentRoot : public OBObject {
public:
    Ref<TAXTheme> theme = adopt(new TAXTheme());
};

class TAXInsertDelegate : public OBObject {
public:
    Ref<TAXDocumentRoot> documentRoot = adopt(new TAXDocumentRoot());
};

class TAXInsertPopover : public OBObject {
public:
    // Null until a test fills them, so a test can leave some panes out.
    Ref<OBObject> mImagesPane, mTablesPane, mChartsPane, mTextboxPane, mShapesPane;
    Ref<TAXInsertDelegate> mDelegate = adopt(new TAXInsertDelegate());
    OBArray chartTypes;  // of page 1
    int populated = 0;
};

class TAXImageChooserView : public UXView {
public:
    // Holds the layers that the chooser is to list; the test adds them in a known order.
    Ref<UXLayer> mImagesLayer = UXLayer::make();
};

class RVADocumentManagerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        // A static initialiser, so neither the classes nor the categories are registered again
        // when the next test sets up.
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // The names given to def must be the engine's own, since the categories find their
            // classes by them.
            r.def<TAXDocumentManager, OBObject>("RVADocumentManager").function("openDocumentForInfo:animated:", +[](OBObject* self, OBSel, OBObject*, bool) {
                ++static_cast<TAXDocumentManager*>(self)->opened;
            });
            r.def<TAXTemplateViewController, OBObject>("RVATemplateViewController").function("_cancel", +[](OBObject*, OBSel) {});
            r.def<TAXToolsChooser, OBObject>("RVAToolsChooserViewController").function("didSelectImageAtIndex:", +[](OBObject*, OBSel, uint64_t) {});
            r.def<TAXInsertImagePane, OBObject>("RVAInsertImagePane").ivar("paneIcon", &TAXInsertImagePane::paneIcon);
            r.def<TAXInsertPanelPane, OBObject>("RVAInsertPanelPane")
                .ivar("selectedIndex", &TAXInsertPanelPane::selectedIndex)
                .ivar("pageViews", &TAXInsertPanelPane::pageViews)
                .exposed("pageViewsCount", &TAXInsertPanelPane::pageViewsCount)
                .function("scrollViewDidScroll:", +[](OBObject*, OBSel, OBObject*) {});
            using P = TAXInsertPopover;
            r.def<P, OBObject>("RVAInsertPopoverController")
                .ivar("mImagesPane", &P::mImagesPane)
                .ivar("mTablesPane", &P::mTablesPane)
                .ivar("mChartsPane", &P::mChartsPane)
                .ivar("mTextboxPane", &P::mTextboxPane)
                .ivar("mShapesPane", &P::mShapesPane)
                .ivar("mDelegate", &P::mDelegate)
                .function("viewDidLoad", +[](OBObject*, OBSel) {})
                .function("p_populateView:forPane:page:", +[](OBObject* self, OBSel, OBObject*, OBObject*, uint64_t) { ++static_cast<P*>(self)->populated; })
                .function("p_orderedChartTypeArrayForPage:", +[](OBObject* self, OBSel, uint64_t page) {
                    // Any page but 1 has no chart types, so the chart case gets its name only if
                    // the page number reaches this method unchanged.
                    return page == 1 ? static_cast<P*>(self)->chartTypes : OBArray{};
                });
            // Registered under its own name, as no category is attached to it; all it needs is to
            // answer rvaxFullDescription.
            r.def<TAXChartType, OBObject>("TAXChartType").function("rvaxFullDescription", +[](OBObject* self, OBSel) {
                return static_cast<TAXChartType*>(self)->fullDescription;
            });
            r.def<TAXTheme, OBObject>("TAXTheme")
                .ivar("orderedShapeDescriptions", &TAXTheme::orderedShapeDescriptions)
                .ivar("orderedTableDescriptions", &TAXTheme::orderedTableDescriptions)
                .ivar("orderedTextBoxDescriptions", &TAXTheme::orderedTextBoxDescriptions);
            r.def<TAXDocumentRoot, OBObject>("TAXDocumentRoot").ivar("theme", &TAXDocumentRoot::theme);
            r.def<TAXInsertDelegate, OBObject>("TAXInsertDelegate").ivar("documentRoot", &TAXInsertDelegate::documentRoot);
            r.def<TAXImageChooserView, UXView>("RVAImageChooserView").ivar("mImagesLayer", &TAXImageChooserView::mImagesLayer);
            // Installed last, when every class they attach to has been registered.
            RVAccessibilityInstallSafeCategories({"RVADocumentManagerAccessibility", "RVATemplateViewControllerAccessibility",
                                                  "RVAToolsChooserViewControllerAccessibility", "RVAInsertImagePaneAccessibility",
                                                  "RVAInsertPanelPaneAccessibility", "RVAImageChooserViewAccessibility",
                                                  "RVAInsertPopoverControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
    // Collects the notifications posted while the block runs, in order. One posted later is not
    // caught, so a test using this also requires the posting to be immediate.
    static std::vector<UXAccessibilityNotifications> heard(const std::function<void()>& block) {
        std::vector<UXAccessibilityNotifications> out;
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) { out.push_back(n); });
        block();
        // The observer writes into the local vector, so it must be gone before the function
        // returns.
        UXAccessibility::removeObserver(token);
        return out;
    }
};

TEST_F(RVADocumentManagerAccessibility, OpeningADocumentAndLeavingTheTemplatesChangeTheScreen) {
    Ref<TAXDocumentManager> manager = adopt(new TAXDocumentManager());
    // Comparing whole vectors demands exactly one notification: a second one or one of another
    // kind would fail too. The typed null matches the method's OBObject parameter.
    EXPECT_EQ(heard([&] { obSend<void>(manager.get(), obSel("openDocumentForInfo:animated:"), static_cast<OBObject*>(nullptr), true); }),
              std::vector<UXAccessibilityNotifications>{UXAccessibilityScreenChangedNotification});
    EXPECT_EQ(manager->opened, 1) << "the manager's own opening ran first";
    Ref<TAXTemplateViewController> templates = adopt(new TAXTemplateViewController());
    EXPECT_EQ(heard([&] { obSend<void>(templates.get(), obSel("_cancel")); }),
              std::vector<UXAccessibilityNotifications>{UXAccessibilityScreenChangedNotification});
}

TEST_F(RVADocumentManagerAccessibility, PaneIconsMustBeImagesAndTheChooserListsItsImageLayers) {
    Ref<TAXInsertImagePane> pane = adopt(new TAXInsertImagePane());
    // Drawn in memory, so the test depends on no image file.
    pane->paneIcon = UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); }));
    EXPECT_EQ(obSend<Ref<OBObject>>(pane.get(), obSel("rvaxPaneIcon")), pane->paneIcon);
    // Replaces the image with an object of another kind, which must be refused.
    pane->paneIcon = adopt(new OBObject());
    // Set up before the message is sent, so that the report falls within its life.
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(obSend<Ref<OBObject>>(pane.get(), obSel("rvaxPaneIcon")), nullptr);
    EXPECT_TRUE(capture.logged("is not an image"));

    Ref<TAXImageChooserView> chooser = UXView::makeWithFrame<TAXImageChooserView>({{0, 0}, {300, 100}});
    // Both layers are needed: with two, index 1 shows that the order is kept and index 2 is the
    // first past the end.
    Ref<UXLayer> a = UXLayer::make(), b = UXLayer::make();
    chooser->mImagesLayer->addSublayer(a.get());
    chooser->mImagesLayer->addSublayer(b.get());
    EXPECT_FALSE(UXAccessibility::isElement(chooser.get()));
    EXPECT_EQ(obSend<int64_t>(chooser.get(), obSel("accessibilityElementCount")), 2);
    EXPECT_EQ(obSend<Ref<OBObject>>(chooser.get(), obSel("accessibilityElementAtIndex:"), int64_t(1)).get(), b.get());
    EXPECT_EQ(obSend<Ref<OBObject>>(chooser.get(), obSel("accessibilityElementAtIndex:"), int64_t(2)), nullptr);
}

TEST_F(RVADocumentManagerAccessibility, APagedPaneSaysItsPageAndMovesFocusToANewPagesFirstButton) {
    Ref<TAXInsertPanelPane> pane = adopt(new TAXInsertPanelPane());
    // The first page stays empty for the last step of this test; the second has its button one
    // level down, inside nested.
    Ref<UXView> first = UXView::make(), second = UXView::make(), nested = UXView::make();
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    nested->addSubview(button.get());
    second->addSubview(nested.get());
    pane->pageViews = {OBValue(first), OBValue(second)};
    EXPECT_EQ(obSend<std::string>(pane.get(), obSel("accessibilityScrollStatusForScrollView:"), static_cast<OBObject*>(nullptr)), "page 1 of 2");
    std::vector<Ref<OBObject>> focused;
    // Keeps the argument of each layout change, which is the object that is to receive focus.
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& a) {
        if (n == UXAccessibilityLayoutChangedNotification) focused.push_back(a.object());
    });
    const OBSel scrolled = obSel("scrollViewDidScroll:");
    // The first scroll merely records page 1, and the second finds the same page; neither may move
    // focus.
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    EXPECT_TRUE(focused.empty()) << "the same page";
    // The recorded page is 1 and the new one is 2, so the next scroll counts as a change.
    pane->selectedIndex = 1;
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    // An assertion that stops the test, because the next line reads the first entry.
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].get(), button.get()) << "found inside the page";
    RVAccessibilityValidationCapture capture;
    // Goes back to the page without buttons. The page has changed, so the search runs and fails,
    // giving a report but no notification.
    pane->selectedIndex = 0;
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(focused.size(), 1u);
    EXPECT_TRUE(capture.logged("Unable to find the first button in the insert pane."));
}

TEST_F(RVADocumentManagerAccessibility, TheInsertPopoversPaneIconsCarryTheirNames) {
    Ref<TAXInsertPopover> popover = adopt(new TAXInsertPopover());
    std::vector<Ref<UXImage>> icons;
    // Charts and text boxes are left null on purpose: viewDidLoad has to skip them and still name
    // the shapes icon that follows.
    for (Ref<OBObject>* pane : {&popover->mImagesPane, &popover->mTablesPane, &popover->mShapesPane}) {
        Ref<TAXInsertImagePane> p = adopt(new TAXInsertImagePane());
        // Each pane gets an image of its own, since a shared one could carry only one label.
        icons.push_back(UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); })));
        p->paneIcon = icons.back();
        *pane = p;
    }
    // The popover's category names the icons at this point; the labels are read from the images
    // afterwards.
    obSend<void>(popover.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(icons[0].get()), "media");
    EXPECT_EQ(UXAccessibility::label(icons[1].get()), "table");
    EXPECT_EQ(UXAccessibility::label(icons[2].get()), "shape") << "panes it lacks are passed by";
}

// A page of buttons in a nested view; the tags are the buttons' places on their page.
std::vector<Ref<UXButton>> pageOfButtons(UXView* page, size_t count) {
    std::vector<Ref<UXButton>> buttons;
    // The row puts the buttons one level below the page, so code that looked only at direct
    // subviews would find none.
    Ref<UXView> row = UXView::make();
    page->addSubview(row.get());
    for (size_t i = 0; i < count; ++i) {
        buttons.push_back(UXButton::buttonWithType(UXButtonTypeCustom));
        // The tag, counted from 0, is what links a button to its entry in the theme or among the
        // chart types.
        buttons.back()->setTag(int64_t(i));
        row->addSubview(buttons.back().get());
    }
    return buttons;
}

TEST_F(RVADocumentManagerAccessibility, APopulatedPanesButtonsAreNamedAfterWhatTheyInsert) {
    Ref<TAXInsertPopover> popover = adopt(new TAXInsertPopover());
    // All five panes are filled, and each is a separate object, so the popover can tell by
    // identity which one is being populated.
    for (Ref<OBObject>* pane : {&popover->mImagesPane, &popover->mTablesPane, &popover->mChartsPane, &popover->mTextboxPane, &popover->mShapesPane})
        *pane = adopt(new TAXInsertImagePane());
    // The reference is good as long as the popover lives, which owns the theme through its
    // delegate and document root.
    TAXTheme& theme = *popover->mDelegate->documentRoot->theme;
    theme.orderedShapeDescriptions = {OBValue(std::string("Circle")), OBValue(std::string("Arrow"))};
    theme.orderedTableDescriptions = {OBValue(std::string("Plain table")), OBValue(std::string("Striped table"))};
    theme.orderedTextBoxDescriptions = {OBValue(std::string("Title")), OBValue(std::string("Caption"))};
    Ref<TAXChartType> pie = adopt(new TAXChartType());
    pie->fullDescription = "Pie chart";
    // One type for two buttons: tag 0 is named Pie chart, and tag 1, past the end of the array,
    // gets the general word chart.
    popover->chartTypes = {OBValue(Ref<OBObject>(pie))};
    // Reported says whether a mismatch between buttons and descriptions is to be logged in that
    // case.
    struct Case { Ref<OBObject> pane; size_t buttons; uint64_t page; std::vector<std::string> labels; bool reported; };
    // In the last case 3 buttons meet 2 shape descriptions. Names by position could then be wrong
    // for all of them, so every label is expected to be empty, not just the third.
    const std::vector<Case> cases = {
        {popover->mShapesPane, 2, 0, {"Circle", "Arrow"}, false},
        {popover->mTablesPane, 2, 0, {"Plain table", "Striped table"}, false},
        {popover->mTextboxPane, 2, 0, {"Title", "Caption"}, false},
        {popover->mChartsPane, 2, 1, {"Pie chart", "chart"}, false},  // the second tag has no type
        {popover->mShapesPane, 3, 0, {"", "", ""}, true},              // the theme's order no longer fits: no names
    };
    for (const Case& c : cases) {
        // A new page for each case, so no label or identifier is left over from the one before.
        Ref<UXView> page = UXView::make();
        const std::vector<Ref<UXButton>> buttons = pageOfButtons(page.get(), c.buttons);
        // Made anew in each pass; a report from one case cannot count for another.
        RVAccessibilityValidationCapture capture;
        // The page is cast to the parameter type with which the method is registered.
        obSend<void>(popover.get(), obSel("p_populateView:forPane:page:"), static_cast<OBObject*>(page.get()), c.pane.get(), c.page);
        EXPECT_EQ(obSend<std::string>(page.get(), obSel("accessibilityIdentifier")), "nestedVScrollView");
        EXPECT_EQ(capture.logged("Number of buttons has changed from 2 to 3"), c.reported);
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_TRUE(UXAccessibility::isElement(buttons[i].get()));
            // Tests the one bit, so further traits on the button do no harm.
            EXPECT_TRUE(UXAccessibility::traits(buttons[i].get()) & UXAccessibilityTraitButton);
            EXPECT_EQ(UXAccessibility::label(buttons[i].get()), c.labels[i]) << i;
        }
    }
    // One call for each case, counted by the class's own method beneath the category.
    EXPECT_EQ(popover->populated, int(cases.size())) << "the popover's own populating ran each time";
}

}  // namespace
