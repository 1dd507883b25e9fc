// A product page's document names its lockup: the page shows it over its top, with the title and the
// artwork fetched from the loopback store program; a page without one has no lockup, and an artwork
// address that is no web address is not fetched.

#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

#include "platform/core/OBData.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storeui/scriptkit/VKUIImageView.h"
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBReachability.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestPNG.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class VKUIViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(OBReachableViaWiFi);
        ASSERT_TRUE(OBTestPump::runUntil([] { return VINetworkObserver::sharedObserver()->networkType() != 0; }));
    }
    void TearDown() override { OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt); }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(VKUIViewControllerTest, AProductPageShowsItsLockupOverThePage) {
    const std::string artwork = root.path() + "/cover.png";
    {
        const OBData png = OBTestPNG::twoHalves(40, 60, 0x2050c0, 0x2050c0);
        std::ofstream(artwork, std::ios::binary).write(reinterpret_cast<const char*>(png.bytes()), std::streamsize(png.size()));
    }
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", {{"trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")})}},
                         {"--file", "cover.png=" + artwork});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    const OBDictionary document{{"url", OBValue(store.base() + "/store/product-page?id=1001")},
                                {"title", OBValue("Product")},
                                {"lockup", OBValue(OBDictionary{{"title", OBValue("The Keeper")}, {"artworkURL", OBValue(store.base() + "/files/cover.png")}})}};
    Ref<VKUIViewController> page = VKUIViewController::initWithDocument(document);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->productLockupCell()) << "made with the view";
    page->view()->setFrame({{0, 0}, {320, 480}});
    VKUIProductLockupCollectionViewCell* cell = page->productLockupCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->superview(), page->view());
    EXPECT_EQ(cell->titleLabel()->text(), "The Keeper");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return cell->artworkView()->image() != nullptr; }, 30));
    EXPECT_EQ(cell->artworkView()->image()->size(), (GFSize{40, 60}));
    // The page's own content arrives under it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return page->activeChildViewController() && !page->isLoading(); }, 30));
    OBTestPump::runFor(0.1);
    EXPECT_EQ(page->view()->subviews().back().get(), cell) << "the lockup stays over the page";
    page->view()->layoutIfNeeded();
    EXPECT_EQ(cell->frame(), (GFRect{{0, 0}, {320, VKUIProductLockupCollectionViewCell::kHeight}}));
    EXPECT_EQ(cell->artworkView()->frame(), (GFRect{{16, 16}, {100, 150}}));
}

TEST_F(VKUIViewControllerTest, APageWithoutALockupOrWithABadArtworkAddress) {
    Ref<VKUIViewController> plain = VKUIViewController::initWithDocument({{"url", OBValue("https://127.0.0.1:1/store/product-page?id=1")}});
    ASSERT_TRUE(plain);
    plain->loadViewIfNeeded();
    EXPECT_FALSE(plain->productLockupCell());
    EXPECT_TRUE(plain->lockup().empty());

    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "not an address"}) {
        Ref<VKUIImageView> view = VKUIImageView::make();
        view->setImageURLString(address);
        EXPECT_FALSE(view->isLoading()) << address;
        EXPECT_FALSE(view->image()) << address;
    }
}
