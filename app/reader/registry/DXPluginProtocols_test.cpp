// The plug-in protocol family as the runtime knows it: each protocol by name,
// with its messages required or optional as the readers and the shell rely on.
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBSel.h"

#include <gtest/gtest.h>

// Samples fourteen protocols, each with one required message and some with an optional one too.
// The test registers nothing itself, so it also shows that the protocols' own registrations have
// run by the time tests start.
TEST(DXPluginProtocols, EveryProtocolOfTheFamilyIsKnownWithItsMessages) {
    struct Case { const char* protocol; const char* selector; bool required; };
    const Case cases[] = {
        {"DXPlugin", "helperForURL:withOptions:", true},
        {"DXPlugin", "prewarmSharedResources", false},
        {"DXHelper", "helperViewControllerWithOptions:completion:", true},
        {"DXHelper", "annotationProvider", false},
        {"DXInstanceDelegate", "helper:viewControllerWithOptions:completion:", true},
        {"DXInstanceDelegate", "helper:annotationProviderForURL:", false},
        {"DXAsset", "assetID", true},
        {"DXAssetPlugin", "associatedAssetType", true},
        {"DXAssetPlugin", "supportsAssetAtURL:quickCheck:", false},
        {"DXAssetHelper", "annotationsInSection:withType:sortedBy:ascending:range:", true},
        {"DXAssetViewController", "openToLocation:animated:", true},
        {"DXAssetViewController", "opensAsync", false},
        {"DXAssetViewControllerDelegate", "assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:", true},
        {"DXAssetViewControllerDelegate", "assetViewController:statusBarOpacity:", false},
        {"DXAssetOpenAnimating", "bookContentDidLoad", true},
        {"DXAppInfoMgr", "setIsLaunching:", true},
        {"DXAppInfoMgr", "isConnectedToInternet", false},
        {"DXStoreMgr", "newNetworkLockoutViewController", true},
        {"DXProofingMgr", "computeSimpleContentsHashForFileAtPath:", true},
        {"DXProofingHelper", "clientManifestGivenHostManifestContainer:stayAlive:", true},
        {"DXProofingHelper", "wantsAutoOpenAfterSync", false},
        {"DXProofingHelperDelegate", "proofingHelper:requestOpenAssetID:animated:", true},
    };
    for (const Case& c : cases) {
        const OBProtocol* protocol = obProtocolNamed(c.protocol);
        // The lookup must stop the test when it fails, since the next lines dereference the
        // result. Rows after the failing one are then not tried.
        ASSERT_TRUE(protocol) << c.protocol;
        // The message must be found under the kind the row names. A misspelt selector fails here
        // but passes the opposite check below.
        EXPECT_TRUE(protocol->methodDescription(obSel(c.selector), c.required, true)) << c.protocol << " " << c.selector;
        // The same message must be absent under the other kind. For prewarmSharedResources the row
        // says false, so it is found when asked for as optional and not found when asked for as
        // required; moving it to the required list would fail both checks.
        EXPECT_FALSE(protocol->methodDescription(obSel(c.selector), !c.required, true)) << c.protocol << " " << c.selector;
    }
}
