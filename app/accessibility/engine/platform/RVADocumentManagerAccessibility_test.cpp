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
    int opened = 0;
};

class TAXTemplateViewController : public OBObject {};
class TAXToolsChooser : public OBObject {};

class TAXInsertImagePane : public OBObject {
public:
    Ref<OBObject> paneIcon;
};

class TAXInsertPanelPane : public OBObject {
public:
    int64_t selectedIndex = 0;
    OBArray pageViews;
    int64_t pageViewsCount() const { return int64_t(pageViews.size()); }
};

class TAXInsertPopover : public OBObject {
public:
    Ref<OBObject> mImagesPane, mTablesPane, mChartsPane, mTextboxPane, mShapesPane;
};

class TAXImageChooserView : public UXView {
public:
    Ref<UXLayer> mImagesLayer = UXLayer::make();
};

class RVADocumentManagerAccessibility : public RVKKitAccessibilityTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry& r = OBRegistry::shared();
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
                .function("viewDidLoad", +[](OBObject*, OBSel) {});
            r.def<TAXImageChooserView, UXView>("RVAImageChooserView").ivar("mImagesLayer", &TAXImageChooserView::mImagesLayer);
            RVAccessibilityInstallSafeCategories({"RVADocumentManagerAccessibility", "RVATemplateViewControllerAccessibility",
                                                  "RVAToolsChooserViewControllerAccessibility", "RVAInsertImagePaneAccessibility",
                                                  "RVAInsertPanelPaneAccessibility", "RVAImageChooserViewAccessibility",
                                                  "RVAInsertPopoverControllerAccessibility"});
            return true;
        }();
        (void)once;
    }
    static std::vector<UXAccessibilityNotifications> heard(const std::function<void()>& block) {
        std::vector<UXAccessibilityNotifications> out;
        const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue&) { out.push_back(n); });
        block();
        UXAccessibility::removeObserver(token);
        return out;
    }
};

TEST_F(RVADocumentManagerAccessibility, OpeningADocumentAndLeavingTheTemplatesChangeTheScreen) {
    Ref<TAXDocumentManager> manager = adopt(new TAXDocumentManager());
    EXPECT_EQ(heard([&] { obSend<void>(manager.get(), obSel("openDocumentForInfo:animated:"), static_cast<OBObject*>(nullptr), true); }),
              std::vector<UXAccessibilityNotifications>{UXAccessibilityScreenChangedNotification});
    EXPECT_EQ(manager->opened, 1) << "the manager's own opening ran first";
    Ref<TAXTemplateViewController> templates = adopt(new TAXTemplateViewController());
    EXPECT_EQ(heard([&] { obSend<void>(templates.get(), obSel("_cancel")); }),
              std::vector<UXAccessibilityNotifications>{UXAccessibilityScreenChangedNotification});
}

TEST_F(RVADocumentManagerAccessibility, PaneIconsMustBeImagesAndTheChooserListsItsImageLayers) {
    Ref<TAXInsertImagePane> pane = adopt(new TAXInsertImagePane());
    pane->paneIcon = UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); }));
    EXPECT_EQ(obSend<Ref<OBObject>>(pane.get(), obSel("rvaxPaneIcon")), pane->paneIcon);
    pane->paneIcon = adopt(new OBObject());
    RVAccessibilityValidationCapture capture;
    EXPECT_EQ(obSend<Ref<OBObject>>(pane.get(), obSel("rvaxPaneIcon")), nullptr);
    EXPECT_TRUE(capture.logged("is not an image"));

    Ref<TAXImageChooserView> chooser = UXView::makeWithFrame<TAXImageChooserView>({{0, 0}, {300, 100}});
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
    Ref<UXView> first = UXView::make(), second = UXView::make(), nested = UXView::make();
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    nested->addSubview(button.get());
    second->addSubview(nested.get());
    pane->pageViews = {OBValue(first), OBValue(second)};
    EXPECT_EQ(obSend<std::string>(pane.get(), obSel("accessibilityScrollStatusForScrollView:"), static_cast<OBObject*>(nullptr)), "page 1 of 2");
    std::vector<Ref<OBObject>> focused;
    const int token = UXAccessibility::addObserver([&](UXAccessibilityNotifications n, const OBValue& a) {
        if (n == UXAccessibilityLayoutChangedNotification) focused.push_back(a.object());
    });
    const OBSel scrolled = obSel("scrollViewDidScroll:");
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    EXPECT_TRUE(focused.empty()) << "the same page";
    pane->selectedIndex = 1;
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    ASSERT_EQ(focused.size(), 1u);
    EXPECT_EQ(focused[0].get(), button.get()) << "found inside the page";
    RVAccessibilityValidationCapture capture;
    pane->selectedIndex = 0;
    obSend<void>(pane.get(), scrolled, static_cast<OBObject*>(nullptr));
    UXAccessibility::removeObserver(token);
    EXPECT_EQ(focused.size(), 1u);
    EXPECT_TRUE(capture.logged("Unable to find the first button in the insert pane."));
}

TEST_F(RVADocumentManagerAccessibility, TheInsertPopoversPaneIconsCarryTheirNames) {
    Ref<TAXInsertPopover> popover = adopt(new TAXInsertPopover());
    std::vector<Ref<UXImage>> icons;
    for (Ref<OBObject>* pane : {&popover->mImagesPane, &popover->mTablesPane, &popover->mShapesPane}) {
        Ref<TAXInsertImagePane> p = adopt(new TAXInsertImagePane());
        icons.push_back(UXImage::imageWithGFImage(GFImage::makeByDrawing({4, 4}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {4, 4}}); })));
        p->paneIcon = icons.back();
        *pane = p;
    }
    obSend<void>(popover.get(), obSel("viewDidLoad"));
    EXPECT_EQ(UXAccessibility::label(icons[0].get()), "media");
    EXPECT_EQ(UXAccessibility::label(icons[1].get()), "table");
    EXPECT_EQ(UXAccessibility::label(icons[2].get()), "shape") << "panes it lacks are passed by";
}

}  // namespace
