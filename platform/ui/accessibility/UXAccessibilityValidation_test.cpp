// The platform rows of the accessibility validation tables, run against the
// toolkit classes as the app's start-up runs them.

#include "platform/ui/accessibility/UXAccessibilityValidationTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXCalloutBar.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/accessibility/AXQSMenuHelper.h"
#include "platform/ui/UXCalloutBarButton.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTextInteractionAssistant.h"
#include "platform/ui/UXTextSelectionView.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"
#include "platform/ui/accessibility/UXAccessibilityTesting.h"

namespace {

using C = UXValidationCheck;

// Built on the first call and handed out by reference, so the three runs in the first test read
// the same table. A row holds a check kind and a class name, then a member name for the member
// kinds, then the wanted type for IvarType and Complete. In an encoding the return type comes
// first, then @ for the receiver and : for the selector: "v@:fB" returns nothing and takes a float
// and a bool. A row added here must hold on the untouched toolkit, or the clean runs below fail.
const std::vector<UXValidationCheck>& toolkitRows() {
    static const std::vector<UXValidationCheck> rows = {
        // The app's list.
        {C::Exists, "UXViewController"}, {C::Exists, "UXTableView"}, {C::Exists, "UXTableViewCell"},
        {C::Exists, "UXLabel"}, {C::Exists, "UXView"}, {C::Exists, "UXToolbar"},
        {C::Own, "UXTextSelectionView", "showSelectionCommands"},
        {C::Own, "UXCalloutBar", "fade"}, {C::Own, "UXCalloutBar", "appear"},
        {C::IvarType, "UXCalloutBar", "m_systemButtons", "OBMutableArray"},
        {C::IvarType, "UXCalloutBar", "m_extraButtons", "OBMutableArray"},
        {C::Complete, "UXBarButtonItem", "customView", "@@:"},
        {C::Own, "UXImage", "imageWithRenderingMode:"}, {C::Complete, "UXImage", "imageMaskWithColor:", "@@:@"},
        {C::Ivar, "UXTextInteractionAssistant", "_selectionView"},
        {C::Own, "OBObject", "setIsAccessibilityScrollAncestor:"},
        // The media-core and reader plug-in lists.
        {C::Exists, "UXSlider"}, {C::Exists, "UXScrollView"},
        {C::Complete, "UXSlider", "_accessibilityBumpValue:", "v@:B"},
        {C::Complete, "UXViewController", "dismissViewControllerAnimated:completion:", "v@:B@?"},
        // Speak selection and quick speak.
        {C::ClassMethod, "UXCalloutBarButton", "buttonWithTitle:action:type:inView:"},
        {C::Own, "OBObject", "_accessibilitySystemShouldShowPauseBubble"},
        {C::Own, "OBObject", "_accessibilitySystemShouldShowSpeakBubble"},
        {C::Own, "AXQuickSpeak", "isSpeaking"},
        {C::Own, "AXQSMenuHelper", "restoreMenu"}, {C::Own, "AXQSMenuHelper", "thirdPartyMenuItems"},
        // The engine's list.
        {C::ClassMethod, "UXCalloutBar", "sharedCalloutBar"},
        {C::Own, "UXPopoverDimmingView", "passthroughViews"},
        {C::Own, "UXPopoverController", "dimmingViewWasTapped:"},
        {C::Complete, "UXScrollView", "_setContentOffset:duration:animationCurve:", "v@:{GFPoint=dd}di"},
        {C::Own, "UXScrollView", "_accessibilityScrollAnimationDurationDelay"},
        {C::Own, "UXScrollView", "_accessibilityScrollStatus"},
        {C::Own, "UXScrollView", "_accessibilityScrollStatusFormatString"},
        {C::Complete, "UXScrollView", "_accessibilityScrollStatusPrefersVertical", "B@:"},
        {C::Complete, "UXScrollView", "accessibilityApplyScrollContent:sendScrollStatus:animated:", "v@:{GFPoint=dd}BB"},
        {C::Own, "OBObject", "_accessibilityShouldUseViewHierarchyForFindingScrollParent"},
        {C::Own, "UXApplication", "_accessibilityMainWindow"},
        {C::Own, "UXApplication", "_accessibilityElementFirst:last:forFocus:"},
        {C::Own, "UXView", "_accessibleSubviews"},
        {C::Complete, "OBObject", "_accessibilityFrameForSorting", "{GFRect={GFPoint=dd}{GFSize=dd}}@:"},
        {C::Complete, "OBObject", "_accessibilityHasTextOperations", "B@:"},
        {C::Complete, "OBObject", "_accessibilityLoadAccessibilityInformation", "v@:"},
        {C::Complete, "OBObject", "_accessibilityOverridesInstructionsHint", "B@:"},
        {C::Complete, "OBObject", "_accessibilityParentView", "@@:"},
        {C::Complete, "OBObject", "_accessibilityPerformCustomActionWithIdentifier:", "B@:@"},
        {C::Complete, "OBObject", "_accessibilityScrollToVisible", "B@:"},
        {C::Complete, "OBObject", "_accessibilityTextOperationAction:", "B@:@"},
        {C::Complete, "OBObject", "_accessibilityTextViewTextOperationResponder", "@@:"},
        {C::Complete, "OBObject", "_accessibilityTextOperations", "@@:"},
        {C::Complete, "OBObject", "accessibilityMenuActions", "@@:"},
        {C::Complete, "OBObject", "accessibilityEditOperationAction:", "B@:@"},
        {C::Complete, "UXSlider", "_setValue:andSendAction:", "v@:fB"},
        {C::Complete, "UXView", "_accessibilityViewController", "@@:"},
        {C::Complete, "UXView", "_accessibleSubviews", "@@:"},
        {C::Complete, "UXWindow", "firstResponder", "@@:"},
        {C::Own, "UXTableViewCell", "editControlWasClicked:"},
        {C::Complete, "UXTableViewCell", "_accessibilityRetrieveTableViewCellText", "@@:"},
        {C::Complete, "UXTableViewCell", "_accessibilityRetrieveTableViewIvarsText", "@@:"},
        {C::Complete, "UXTableViewCell", "_accessibilityTableViewCellSubclassShouldExist", "B@:"},
    };
    return rows;
}

class UXAccessibilityValidationTest : public UXAccessibilityTest {
protected:
    // The switch lives in the accessibility preference suite and outlasts the object that writes
    // it, so it is set before a run that is meant to report.
    void setReporting(bool on) {
        OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain))->setBool(on, "ReportValidationErrors");
    }
    // Runs even when an ASSERT has left the test early, so reporting does not stay on for the next
    // test.
    void TearDown() override {
        setReporting(false);
        UXAccessibilityTest::TearDown();
    }
};

// No reports give an empty string. Comparing with "" makes a failed run print the offending rows,
// where a bare count would print a number.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST_F(UXAccessibilityValidationTest, EveryToolkitRowPassesAndARemovedMemberIsReportedOnce) {
    setReporting(false);
    // The class does not exist, so the empty result shows that the switch silences even a failing
    // row.
    EXPECT_TRUE(UXValidationRun::run({{C::Exists, "UXNoSuchClass"}}).empty()) << "reporting is off";
    setReporting(true);
    EXPECT_EQ(joined(UXValidationRun::run(toolkitRows())), "");

    // A member taken away fails exactly its own row, by name; put back, the run is clean again.
    OBClass* bar = obClassNamed("UXCalloutBar");
    // A null implementation takes the method out of the class, and the call hands back the one
    // that was there. That pointer has to be kept: it is what puts fade back, and the class is
    // shared by the whole process.
    const OBImp* fade = bar->replaceMethod(obSel("fade"), nullptr);
    std::vector<std::string> reports = UXValidationRun::run(toolkitRows());
    // The rows for appear and the two button arrays of the same class still pass, so the count is
    // one. ASSERT, because the first report is read next.
    ASSERT_EQ(reports.size(), 1u) << joined(reports);
    EXPECT_NE(reports[0].find("UXCalloutBar fade"), std::string::npos) << reports[0];
    bar->replaceMethod(obSel("fade"), fade);
    EXPECT_EQ(joined(UXValidationRun::run(toolkitRows())), "");

    // Wrong types name what they found.
    reports = UXValidationRun::run({{C::Complete, "UXSlider", "_accessibilityBumpValue:", "v@:q"},
                                    {C::IvarType, "UXCalloutBar", "m_extraButtons", "OBString"},
                                    {C::KindOf, "UXView", "UXView"}});
    // Three rows, three failures: a selector that exists but takes a bool where q asks for a
    // 64-bit integer, an ivar that is not an OBString, and UXView given as a kind of itself, which
    // the run does not accept.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NE(reports[0].find("v@:B"), std::string::npos) << reports[0];
}

TEST_F(UXAccessibilityValidationTest, TheCalloutBarMovesSpeakButtonsAsTheSpeakSelectionCategoryDoes) {
    Ref<UXTextSelectionView> selection = UXTextInteractionAssistant::makeWithView(UXView::make().get())->selectionView();
    UXCalloutBar* bar = selection->calloutBar();
    EXPECT_EQ(UXCalloutBar::sharedCalloutBar(), UXCalloutBar::sharedCalloutBar());
    EXPECT_FALSE(bar->isVisible());

    // Read by key, as mutable arrays; the bubbles follow speak selection.
    OBValue system = obValueForKey(bar, "m_systemButtons");
    ASSERT_TRUE(system.isArray());
    // The test counts on this make-up: four system buttons, with the speak button third, at index
    // 2. A change to that order or number has to be followed here and in the subview checks below.
    ASSERT_EQ(system.array().size(), 4u);
    auto* speak = dynamic_cast<UXCalloutBarButton*>(system.array()[2].objectPointer());
    ASSERT_TRUE(speak);
    EXPECT_EQ(speak->action(), obSel("_accessibilitySpeak:"));
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    EXPECT_TRUE(obSend<bool>(bar, obSel("_accessibilitySystemShouldShowSpeakBubble")));

    // Sent to the class object, as this is a class method. obSend takes the argument types from
    // the call itself, which is why the 5 is spelled as int32_t and the bar is cast to its UXView
    // base.
    Ref<UXCalloutBarButton> made = obSend<Ref<UXCalloutBarButton>>(obClassNamed("UXCalloutBarButton"), obSel("buttonWithTitle:action:type:inView:"),
                                               std::string("Speak"), speak->action(), int32_t(5), static_cast<UXView*>(bar));
    auto* moved = dynamic_cast<UXCalloutBarButton*>(made.get());
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->calloutType(), 5);
    bar->addExtraButton(moved);
    speak->setHidden(true);

    // Showing lays out the visible buttons in a row, system first.
    obSend<void>(selection.get(), obSel("showSelectionCommands"));
    EXPECT_TRUE(bar->isVisible());
    // Four system buttons less the hidden one, plus the extra one, make four; a hidden button left
    // among the subviews would make five.
    ASSERT_EQ(bar->subviews().size(), 4u);
    EXPECT_EQ(bar->subviews().back().get(), moved);
    // Index 2 is the last system button still shown. Comparing x as well as the subview order
    // shows that the extra button is placed to its right, not merely added after it.
    EXPECT_GT(moved->frame().origin.x, bar->subviews()[2]->frame().origin.x);
    selection->hideSelectionCommands();
    EXPECT_FALSE(bar->isVisible());
    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
}

TEST_F(UXAccessibilityValidationTest, SliderBumpsByATenthAndSendsItsAction) {
    Ref<UXSlider> slider = UXSlider::makeWithFrame<UXSlider>(GFRectMake(0, 0, 200, 30));
    // The maximum is raised first so that 45 is inside the range when it is set. With the minimum
    // left alone, a tenth of the range is 5, so the first increment lands exactly on 50 and the
    // second has no room.
    slider->setMaximumValue(50);
    slider->setValue(45);
    Ref<TTapCounter> counter = TTapCounter::make();
    slider->addTarget_action_forControlEvents(counter.get(), obSel("tapped:"), UXControlEventValueChanged);
    record();
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));
    EXPECT_FLOAT_EQ(slider->value(), 50);
    obSend<void>(slider.get(), obSel("accessibilityIncrement"));  // at the end: nothing moves, nothing is sent
    EXPECT_EQ(counter->taps, 1);
    // The last argument says whether to send the action: with false the value goes to 20 and the
    // count stays at 1. The f suffix matters, as the method takes a float and a plain 20.0 would
    // be a double.
    obSend<void>(slider.get(), obSel("_setValue:andSendAction:"), 20.0f, false);
    EXPECT_FLOAT_EQ(slider->value(), 20);
    EXPECT_EQ(counter->taps, 1);
    // False means down: 20 - 5 = 15, and this path does send the action.
    obSend<void>(slider.get(), obSel("_accessibilityBumpValue:"), false);
    EXPECT_FLOAT_EQ(slider->value(), 15);
    EXPECT_EQ(counter->taps, 2);
    // Two posts for four sends: the increment to 50 and the bump to 15. The increment at the end
    // and the silent set to 20 post nothing.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].number, UXAccessibilityValueChangedNotification);
}

TEST_F(UXAccessibilityValidationTest, TheQuickSpeakMenuHelperSetsTheAppsItemsAsideAndRestoresThem) {
    UXMenuController* menu = UXMenuController::sharedMenuController();
    // The menu controller is shared by the process, so its items are copied here and put back on
    // the last line.
    const std::vector<Ref<UXMenuItem>> before = menu->menuItems();
    menu->setMenuItems({UXMenuItem::makeWithTitle_action("Define", obSel("define:"))});
    AXQSMenuHelper* helper = AXQSMenuHelper::sharedInstance();
    EXPECT_TRUE(obValueForKey(helper, "thirdPartyMenuItems").isNull()) << "nothing set aside yet";

    UXAccessibilityStatus::setSpeakSelectionEnabled(false);
    EXPECT_FALSE(helper->showSpeakMenu()) << "speak selection off";
    UXAccessibilityStatus::setSpeakSelectionEnabled(true);
    ASSERT_TRUE(helper->showSpeakMenu());
    // A second call must refuse: the menu now holds the helper's own Speak item, and setting that
    // aside would lose the app's Define item.
    EXPECT_FALSE(helper->showSpeakMenu()) << "set aside once";
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Speak");
    OBValue aside = obValueForKey(helper, "thirdPartyMenuItems");
    ASSERT_TRUE(aside.isArray());
    EXPECT_EQ(aside.array().size(), 1u);

    // A replaced restoreMenu that does nothing leaves the menu as it is; the helper's own restores.
    OBClass* helperClass = obClassNamed("AXQSMenuHelper");
    // The plain C++ call below sees the replacement too, so restoreMenu goes through the class's
    // method table. The former implementation is kept to be put back.
    const OBImp* own = helperClass->replaceMethod(obSel("restoreMenu"),
                                                  obImpFromClosure(std::function<void(OBObject*)>([](OBObject*) {})));
    helper->restoreMenu();
    EXPECT_EQ(menu->menuItems()[0]->title(), "Speak");
    helperClass->replaceMethod(obSel("restoreMenu"), own);
    helper->restoreMenu();
    ASSERT_EQ(menu->menuItems().size(), 1u);
    EXPECT_EQ(menu->menuItems()[0]->title(), "Define");
    EXPECT_TRUE(obValueForKey(helper, "thirdPartyMenuItems").isNull());
    menu->setMenuItems(before);
}
