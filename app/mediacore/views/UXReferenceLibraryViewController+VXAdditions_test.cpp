/*
 * Runs the dictionary check from both sides of the release split, with a lookup controller that is
 * never put in a window. The first test expects silence on the default test release. The second
 * pretends to be an older release, lists one dictionary in the catalogue, takes the offer and
 * expects no second offer once the download is installed. Alerts and downloads advance only as the
 * test pump runs, so each expectation on them follows a pump call.
 */
#include "app/mediacore/views/UXReferenceLibraryViewController+VXAdditions.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/system/lookup/PSAssetQuery.h"
#include "platform/system/lookup/PSDictionaryTestFiles.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXReferenceLibraryViewController.h"
#include "platform/ui/UXTesting.h"

namespace {
const std::string kType(PSAssetTypeDictionary);

// One dictionary in the catalogue, not yet known to the device.
void catalogueEntry(const std::string& id) {
    // The entry is a folder named by the id below the dictionary catalogue, holding the
    // dictionary's files and an Info.plist that names them.
    const std::string folder = PSAsset::catalogPath(kType) + "/" + id;
    psWriteDictionary(folder, "english", {{"quire", "Four sheets of paper folded to form eight leaves."}}, true);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Attributes", OBDictionary{{"DictionaryName", "English"}}},
                             {"Files", OBArray{"english.index", "english.dict.dz"}}}),
        folder + "/Info.plist", OBPropertyListXMLFormat_v1_0, nullptr);
}

}  // namespace

class VXDictionaryCheckTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The root must sit in a visible window, since the offer is presented from there while the
        // lookup controller has no window.
        window = makeVisibleWindow({320, 480});
        root = UXViewController::make();
        window->setRootViewController(root.get());
        lookup = UXReferenceLibraryViewController::initWithTerm("quire");
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
    Ref<UXReferenceLibraryViewController> lookup;
};

TEST_F(VXDictionaryCheckTest, TheNewerReleaseNeverAsks) {
    EXPECT_FALSE(_shouldCheckForDictionaries(lookup.get()));
    // Sent by selector rather than called, so this also fails if the method was not registered on
    // the controller.
    obSend<void>(lookup.get(), OB_SEL("handleMissingDictionaries"));
    OBTestPump::drain();
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(VXDictionaryCheckTest, OlderReleaseOffersTheCataloguesDictionariesUntilOneIsInstalled) {
    // The scope object holds the pretended release, so it must live to the end of the test.
    PSDeviceModelScope older = PSDeviceModelScope::release("11.0");
    catalogueEntry("english-1");
    EXPECT_TRUE(_shouldCheckForDictionaries(lookup.get()));
    // The entry is listed but not present on the device, so it doesn't count as a dictionary.
    EXPECT_FALSE(_hasAnyDictionaries(lookup.get()));
    handleMissingDictionaries(lookup.get());
    OBTestPump::runFor(1);
    // Finding the alert on the root shows that the presenter fell back to the key window's root.
    auto* alert = dynamic_cast<UXAlertController*>(root->presentedViewController());
    ASSERT_TRUE(alert);
    // The keys stand for themselves when the bundle has no strings.
    EXPECT_EQ(alert->title(), "No Dictionary");
    EXPECT_EQ(alert->message(), "No dictionaries are installed. Choose the dictionaries to download.");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[1]->title(), "Manage");

    // Taking the offer fetches the catalogue and downloads what it lists.
    alert->chooseAction(alert->actions()[1].get());
    OBTestPump::runFor(PSAsset::kStepInterval * 8);
    Ref<PSAssetQuery> query = PSAssetQuery::initWithType(kType);
    // Exactly one result is asserted, since the next line reads the first element.
    ASSERT_EQ(query->queryMetaDataSync(), 1u);
    EXPECT_EQ(query->results()[0]->state(), PSAssetStateInstalled);
    EXPECT_TRUE(_hasAnyDictionaries(lookup.get()));
    handleMissingDictionaries(lookup.get());
    OBTestPump::runFor(1);
    // Null here means both that the first alert has gone and that the installed dictionary stopped
    // a new one.
    EXPECT_EQ(root->presentedViewController(), nullptr);
}
