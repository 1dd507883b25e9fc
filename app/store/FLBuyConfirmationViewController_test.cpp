// The buy sheet: the price line for a free and a priced book, the library's
// title and author where the profile has none, the button titles, one handler
// a sheet, hairlines a pixel thick, the sheet's size in its container, its own
// dimmed presentation and zoom-and-fade transition in a window, and the buttons
// swapped in a right-to-left interface.
#include "FLBuyConfirmationViewController.h"

#include "FLBuyConfirmationPresentationController.h"
#include "FLBuyConfirmationTransition.h"
#include "FLStoreTesting.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using fltest::StoreLibrary;

namespace {

// Stands in for the store's profile and answers the four selectors the sheet sends. Unset texts
// are empty, which makes a default profile a free book without title or author. An action type
// other than 1 gives "?", so a sheet that asked for the wrong type would show it in the confirm
// title.
class TProfile : public OBObject {
public:
    std::string title, author, price;
    std::string titleText() const { return title; }
    std::string authorText() const { return author; }
    std::string priceText() const { return price; }
    std::string actionText(int64_t type) const { return type == 1 ? (price.empty() ? "Get" : "Buy " + price) : "?"; }
};

void registerProfile() {
    // The static's initialiser runs once per process, so each test can call this first, in
    // whatever order the tests run, without defining the class twice.
    static bool once = [] {
        OBRegistry::shared()
            .def<TProfile, OBObject>("FLStoreTestProfile")
            .exposed("title", &TProfile::titleText)
            .exposed("author", &TProfile::authorText)
            .exposed("priceString", &TProfile::priceText)
            .exposed("actionTextWithType:", &TProfile::actionText);
        return true;
    }();
    (void)once;
}

TEST(FLBuyConfirmationViewController, TextsFollowTheProfileAndTheLibrary) {
    registerProfile();
    OBTemporaryDeviceRoot root;
    StoreLibrary library(root, {{"201", 0, FLAssetStateLocal, true}});
    // The library holds one book, so fetching without a predicate and taking the front gives that
    // book.
    Ref<FLLibraryAsset> asset = library.library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library.library->uiChildContext()).front();
    // The title is what the profile says and shownTitle what the label must read; they differ
    // where the library's title steps in.
    struct Case {
        const char* what;
        std::string title, author, price, shownTitle, action;
        bool free;
    };
    const Case cases[] = {
        {"priced, with its own title", "The Store Title", "A. Writer", "$4.99", "The Store Title", "Buy $4.99", false},
        {"free, with the library's title", "", "", "", "Book 201", "Get", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto profile = make<TProfile>();
        profile->title = c.title;
        profile->author = c.author;
        profile->price = c.price;
        // The profile is filled before the sheet loads, because the labels are set only while the
        // view loads.
        auto sheet = FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(asset.get(), profile.get());
        sheet->loadViewIfNeeded();
        EXPECT_EQ(sheet->bookTitleLabel()->text(), c.shownTitle);
        EXPECT_EQ(sheet->confirmationTitleLabel()->text(), FLBuyConfirmationViewController::confirmationTitleForPriceString(c.price));
        // A free book's price is empty, and searching for an empty string succeeds at 0 in
        // whatever text, so the check would prove nothing there.
        if (!c.free) {
            EXPECT_NE(sheet->confirmationTitleLabel()->text().find(c.price), std::string::npos) << "the price is in the line";
        }
        EXPECT_EQ(sheet->rightButton()->titleForState(UXControlStateNormal), c.action) << "confirm on the right, left to right";
    }
    // The lines are compared with each other and not with fixed wording, so the check doesn't
    // depend on the language of the strings.
    EXPECT_NE(FLBuyConfirmationViewController::confirmationTitleForPriceString(""),
              FLBuyConfirmationViewController::confirmationTitleForPriceString("$1"));
}

TEST(FLBuyConfirmationViewController, OneHandlerASheetAndItsGeometry) {
    registerProfile();
    // There is no asset here, so the sheet has to load without a cover or fallback texts. The
    // profile's temporary reference ends with this statement; the sheet's own reference keeps it.
    auto sheet = FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(nullptr, make<TProfile>().get());
    sheet->loadViewIfNeeded();
    int cancelled = 0, confirmed = 0;
    sheet->setCancelHandler([&] { ++cancelled; });
    sheet->setConfirmationHandler([&] { ++confirmed; });
    // Confirm is on the right here. Its tap empties both handlers, so the cancel tap after it has
    // nothing to run.
    sheet->rightButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    sheet->leftButton()->sendActionsForControlEvents(UXControlEventTouchUpInside);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0) << "confirm, then cancel: only the confirmation runs";

    EXPECT_DOUBLE_EQ(FLBuyConfirmationViewController::hairlineThicknessForScale(2), 0.5);
    EXPECT_DOUBLE_EQ(FLBuyConfirmationViewController::hairlineThicknessForScale(3), 1.0 / 3);
    EXPECT_DOUBLE_EQ(FLBuyConfirmationViewController::hairlineThicknessForScale(0), 1);
    struct Size {
        GFSize preferred, sheet;
    };
    // The container of 320 by 480 leaves 300 by 460. The first size is cut in width only, the
    // second has no preference and fills the room, and the third is cut in height only.
    for (const Size& s : {Size{{400, 200}, {300, 200}}, Size{{0, 0}, {300, 460}}, Size{{250, 500}, {250, 460}}}) {
        const GFSize got = FLBuyConfirmationViewController::sheetSizeForPreferredSize_inContainerSize(s.preferred, {320, 480});
        EXPECT_DOUBLE_EQ(got.width, s.sheet.width);
        EXPECT_DOUBLE_EQ(got.height, s.sheet.height);
    }
}

TEST(FLBuyConfirmationViewController, ARightToLeftInterfaceSwapsTheButtons) {
    OBTemporaryDeviceRoot root;
    registerProfile();
    Ref<UXApplication> application = UXApplication::make();
    // The sheet reads the direction from the shared application, so one has to exist; it is
    // launched only when no shared one is there yet.
    if (!UXApplication::sharedApplication()) application->launchWithOptions({});
    auto profile = make<TProfile>();
    profile->price = "$2.99";
    // The direction is set in the global defaults domain, where the application picks it up.
    Ref<OBUserDefaults> device = OBUserDefaults::makeWithSuiteName(std::string(OBGlobalDomain));
    for (const char* direction : {"leftToRight", "rightToLeft"}) {
        device->setObject(OBValue(direction), "UXUserInterfaceLayoutDirection");
        const bool rightToLeft = std::string_view(direction) == "rightToLeft";
        // Checks that the setting has reached the application; otherwise the right-to-left pass
        // would test an ordinary left-to-right sheet.
        ASSERT_EQ(UXApplication::sharedApplication()->userInterfaceLayoutDirection(), rightToLeft ? 1 : 0);
        // Each pass needs a new sheet, since the button order is fixed when the view loads.
        auto sheet = FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(nullptr, profile.get());
        sheet->loadViewIfNeeded();
        UXButton* confirm = rightToLeft ? sheet->leftButton() : sheet->rightButton();
        UXButton* cancel = rightToLeft ? sheet->rightButton() : sheet->leftButton();
        EXPECT_EQ(confirm->titleForState(UXControlStateNormal), "Buy $2.99") << direction;
        int cancelled = 0, confirmed = 0;
        sheet->setCancelHandler([&] { ++cancelled; });
        sheet->setConfirmationHandler([&] { ++confirmed; });
        // Tapping cancel on its swapped side shows that the action moved along with the title, and
        // that the confirmation handler stays unused.
        cancel->sendActionsForControlEvents(UXControlEventTouchUpInside);
        EXPECT_EQ(cancelled, 1) << direction;
        EXPECT_EQ(confirmed, 0) << direction;
    }
    // The setting lies outside the sheet and would otherwise carry over into tests that run later.
    device->removeObjectForKey("UXUserInterfaceLayoutDirection");
}

class BuySheetPresentationTest : public UXToolkitTest {};

// Follows one sheet through presentation and dismissal in a real window, running the presentation
// controller and the transition together.
TEST_F(BuySheetPresentationTest, TheSheetShowsCentredOverADimmedBackgroundAndZoomsAndFades) {
    registerProfile();
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> host = UXViewController::make();
    window->setRootViewController(host.get());
    window->layoutIfNeeded();
    auto sheet = FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(nullptr, make<TProfile>().get());
    sheet->loadViewIfNeeded();
    // Set after loading, because viewDidLoad puts the view's own size here. The width of 400 is
    // more than the container allows, so the cut to 300 is tested as well.
    sheet->setPreferredContentSize({400, 200});
    EXPECT_FALSE(sheet->animationControllerForDismissedController(host.get())) << "only for the sheet itself";

    bool presented = false;
    host->presentViewController_animated_completion(sheet.get(), true, [&] { presented = true; });
    auto* presentation = dynamic_cast<FLBuyConfirmationPresentationController*>(sheet->presentationController());
    ASSERT_TRUE(presentation);
    // A reference of the test's own, so that the dimming view can still be looked at after the
    // sheet is dismissed.
    Ref<UXView> dimming(presentation->dimmingView());
    ASSERT_TRUE(dimming && dimming->superview());
    // Size and place are checked before time is run on: the sheet is laid out when the
    // presentation begins, not at its end. The centre is half of 320 by 480.
    EXPECT_DOUBLE_EQ(sheet->view()->bounds().size.width, 300) << "within the container less 20 points";
    EXPECT_DOUBLE_EQ(sheet->view()->bounds().size.height, 200);
    EXPECT_DOUBLE_EQ(sheet->view()->center().x, 160);
    EXPECT_DOUBLE_EQ(sheet->view()->center().y, 240);
    // The transition takes 0.404 seconds; the extra 0.1 leaves room for its completion to run.
    OBTestPump::runFor(FLBuyConfirmationTransition::kDuration + 0.1);
    ASSERT_TRUE(presented);
    EXPECT_DOUBLE_EQ(dimming->alpha(), 1);
    EXPECT_DOUBLE_EQ(sheet->view()->alpha(), 1);

    bool dismissed = false;
    sheet->dismissViewControllerAnimated_completion(true, [&] { dismissed = true; });
    OBTestPump::runFor(FLBuyConfirmationTransition::kDuration + 0.1);
    ASSERT_TRUE(dismissed);
    EXPECT_FALSE(dimming->superview()) << "the dimmed background goes with the sheet";
    // The transition puts only the sheet into its container, so the host's view must not leave the
    // window when the container goes.
    EXPECT_EQ(host->view()->window(), window.get()) << "the screen under the sheet stays in the window";
}

}  // namespace
