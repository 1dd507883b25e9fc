#include "app/reader/pageturning/FLSampleNativeUpsellViewController.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// The store's product profile, read by name.
class TProfile : public OBObject {
public:
    std::string title = "The Whole Harbour", author = "H. Yamada", price = "$4.99";
    bool preorder = false;
    std::string titleOf() { return title; }
    std::string authorOf() { return author; }
    // An empty price answers with an empty value and not an empty string, which sends the page on
    // to the action text.
    OBValue priceString() { return price.empty() ? OBValue() : OBValue(price); }
    // Types other than 2 give "?", so a page asking with the wrong type would show it in the
    // button's title.
    std::string actionTextWithType(int64_t type) { return type == 2 ? "Buy Book" : "?"; }
    bool isPreorder() { return preorder; }
    static Ref<TProfile> make() {
        // The static's initializer runs once per process, so making several profiles registers the
        // class a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TProfile, OBObject>("TUpsellProfile")
                .exposed("title", &TProfile::titleOf)
                .exposed("author", &TProfile::authorOf)
                .exposed("priceString", &TProfile::priceString)
                .exposed("actionTextWithType:", &TProfile::actionTextWithType)
                .exposed("isPreorder", &TProfile::isPreorder);
            return true;
        }();
        (void)once;
        return adopt(new TProfile());
    }
};

class TBuyer : public OBObject {
public:
    int bought = 0;
    // Counts the calls, so a test can tell a purchase that was passed on from one that was held
    // back.
    void buy(OBObject*) { ++bought; }
    static Ref<TBuyer> make() {
        static bool once = [] {
            OBRegistry::shared().def<TBuyer, OBObject>("TUpsellBuyer").exposed("buy:", &TBuyer::buy);
            return true;
        }();
        (void)once;
        return adopt(new TBuyer());
    }
};

class FLSampleNativeUpsellTest : public UXToolkitTest {
protected:
    void SetUp() override {
        _book = DXBookInfo::newBlankBook(_db.context.get());
        _book->setBookTitle("Harbour");
        _book->setBookAuthor("Yamada");
        _book->setBookUniqueId("upsell-sample");
        _book->setDatabaseKey("upsell-sample");
        // The view is not loaded here, so each test can still choose whether the future resolves
        // first.
        _page = FLSampleNativeUpsellViewController::make();
        _page->setBook(_book.get());
        // The page holds its delegate weakly; the fixture's _buyer member keeps it alive.
        _page->setBuyDelegate(_buyer.get());
        _page->setProfileFuture(_future.get());
    }
    bool isOrange(UXColor* c) {
        GFFloat r = 0, g = 0, b = 0, a = 0;
        // Red near 1 and green near 165 / 255, about 0.65, pick out the preorder tint. The sale
        // tint has red at 25 / 255, about 0.1, and fails the first comparison.
        return c && c->getRed_green_blue_alpha(&r, &g, &b, &a) && r > 0.99 && std::abs(g - 165.0 / 255) < 0.01;
    }
    bookdbtest::BookDatabase _db;
    Ref<DXBookInfo> _book;
    Ref<FLSampleNativeUpsellViewController> _page;
    Ref<TBuyer> _buyer = TBuyer::make();
    Ref<BCMutableFutureValue> _future = BCMutableFutureValue::make();
};

TEST_F(FLSampleNativeUpsellTest, TheBookRecordShowsUntilTheProfileResolvesThenThePriceBuys) {
    _page->loadViewIfNeeded();
    EXPECT_TRUE(_page->isContentLoaded());
    EXPECT_EQ(_page->titleLabel()->text(), "Harbour");
    EXPECT_EQ(_page->authorLabel()->text(), "Yamada");
    // Neither a price nor an action text can be asked for without a profile, so the button has no
    // title and is hidden.
    EXPECT_TRUE(_page->buyButton()->isHidden()) << "no price yet";
    EXPECT_EQ(_page->currentLocation()->ordinal(), _page->ordinal());
    Ref<TProfile> profile = TProfile::make();
    // Resolves with a value and a null error, which the page takes as success.
    _future->set_error(OBValue(Ref<OBObject>(profile)), nullptr);
    // The late profile is applied by a block on the main queue, so the queue has to run before the
    // texts change.
    OBTestPump::drain();
    EXPECT_EQ(_page->titleLabel()->text(), "The Whole Harbour");
    EXPECT_EQ(_page->authorLabel()->text(), "H. Yamada");
    EXPECT_FALSE(_page->buyButton()->isHidden());
    EXPECT_EQ(_page->buyButton()->titleForState(UXControlStateNormal), "$4.99");
    EXPECT_FALSE(isOrange(_page->buyButton()->titleColorForState(UXControlStateNormal).get()));
    _page->buy(_page->buyButton());
    EXPECT_EQ(_buyer->bought, 1);
    // A generic cover is drawn for a book without artwork.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return _page->coverImageView()->image() != nullptr; }, 30));
}

TEST_F(FLSampleNativeUpsellTest, APreorderReadsPreorderedInOrangeAndBuysNothingAndAProfileWithoutPriceGivesItsActionText) {
    Ref<TProfile> profile = TProfile::make();
    profile->price.clear();
    // Resolved before the view loads, to take the path that configures the page during loading,
    // with no draining needed.
    _future->set_error(OBValue(Ref<OBObject>(profile)), nullptr);
    _page->loadViewIfNeeded();
    EXPECT_EQ(_page->buyButton()->titleForState(UXControlStateNormal), "Buy Book") << "a resolved profile applies at once";
    // The page asks the profile again when configured, so changing the same object and passing it
    // once more is enough.
    profile->preorder = true;
    _page->_configureWithProfile(profile.get());
    EXPECT_EQ(_page->buyButton()->titleForState(UXControlStateNormal), "PREORDERED");
    EXPECT_TRUE(isOrange(_page->buyButton()->titleColorForState(UXControlStateNormal).get()));
    _page->buy(_page->buyButton());
    EXPECT_EQ(_buyer->bought, 0);
}

TEST_F(FLSampleNativeUpsellTest, CompactLayoutsDropTheAuthorAndFitTheTitle) {
    _page->loadViewIfNeeded();
    // The rows need 44 + 48 + 22 + 30 = 144, more than this height of 100 and less than the 600
    // set below.
    _page->contentContainerView()->setFrame({{0, 0}, {280, 100}});
    _page->viewDidLayoutSubviews();
    EXPECT_TRUE(_page->authorLabel()->isHidden()) << "the four views do not fit";
    _page->contentContainerView()->setFrame({{0, 0}, {280, 600}});
    _page->viewDidLayoutSubviews();
    EXPECT_FALSE(_page->authorLabel()->isHidden());
    // Taller than wide gives two title lines; the swapped size below gives one.
    _page->viewWillTransitionToSize_withTransitionCoordinator({320, 480}, nullptr);
    EXPECT_EQ(_page->titleLabel()->numberOfLines(), 2);
    _page->viewWillTransitionToSize_withTransitionCoordinator({480, 320}, nullptr);
    EXPECT_EQ(_page->titleLabel()->numberOfLines(), 1);
}

}  // namespace
