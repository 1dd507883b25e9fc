// Action URLs queue what their items name and are never sent.
#include "vendord/frame/NetworkRequestQueue.h"

#include "platform/frameworks/tradewell/VSActionURL.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "vendord/frame/FrameServiceSeams.h"

#include <gtest/gtest.h>

namespace {
// The seams record a queued operation under its initializer's name, so this string must match that
// name exactly for the lookups below to find a call.
constexpr std::string_view kManifestLoad = "-[LoadExternalDownloadManifestOperation initWithRequest:]";
}  // namespace

TEST(NetworkRequestQueue, ADownloadManifestActionLoadsEachManifestOnTheWebAndNothingElse) {
    Ref<FrameServiceSeams> seams = FrameServiceSeams::make();
    FrameServiceSeams::setShared(seams);
    // Item order matters here: the URL mixes an https and an http manifest with a file path, a
    // code and a second action. Two loads must come out, in the order of their items.
    const std::string url = std::string(VSActionURLScheme) +
                            ":?action=download-manifest&url=https%3A%2F%2Fstore.example%2Fone.plist&code=ignored"
                            "&url=file%3A%2F%2F%2Fetc%2Fpasswd&url=http%3A%2F%2Fstore.example%2Ftwo.plist&action=redeem-codes";
    ASSERT_TRUE(NetworkRequestQueue::isTradewellActionURL(url));
    NetworkRequestQueue::_enqueueOperationsForTradewellURL(url);
    auto loads = seams->callsNamed(kManifestLoad);
    ASSERT_EQ(loads.size(), 2u) << "a file is never fetched for an action URL";
    EXPECT_EQ(loads[0].arguments[0]["URLRequest"].stringValue(), "https://store.example/one.plist");
    EXPECT_EQ(loads[1].arguments[0]["URLRequest"].stringValue(), "http://store.example/two.plist");
    EXPECT_TRUE(seams->callsNamed("-[RedeemCodesOperation initWithRedeemCodes:]").empty()) << "only the first action counts";

    // The recorded calls are cleared so that the manifest loads above cannot count against the
    // second half.
    seams->clearCalls();
    NetworkRequestQueue::_enqueueOperationsForTradewellURL(std::string(VSActionURLScheme) + ":?action=redeem-codes&code=A1&code=B2");
    auto redeems = seams->callsNamed("-[RedeemCodesOperation initWithRedeemCodes:]");
    ASSERT_EQ(redeems.size(), 1u);
    // Both codes, A1 and B2, travel in one operation, whereas the manifests above took one
    // operation each.
    EXPECT_EQ(redeems[0].arguments[0].count(), 2u);
    EXPECT_TRUE(seams->callsNamed(kManifestLoad).empty());
    // The queued stand-ins end before the seams they answer from go.
    NetworkRequestQueue::sharedNetworkRequestQueue()->operationQueue()->waitUntilAllOperationsAreFinished();
    // Fresh seams keep this test's recorded calls from later tests.
    FrameServiceSeams::setShared(FrameServiceSeams::make());
}
