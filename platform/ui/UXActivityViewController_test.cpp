#include "platform/ui/UXActivityViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXActivityItemSource.h"
#include "platform/ui/UXTesting.h"

namespace {

const std::string mail = "com.orivane.Panekit.activity.Mail";
const std::string message = "com.orivane.Panekit.activity.Message";

class TItemSource : public OBObject, public UXActivityItemSource {
public:
    TItemSource() = default;
    std::vector<std::string> asked;
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override {
        asked.push_back("placeholder");
        return OBValue(std::string("a book"));
    }
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override {
        asked.push_back("item " + type);
        return OBValue(std::string("the book for ") + type);
    }
    std::string activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) override {
        asked.push_back("subject " + type);
        return "Read this";
    }
};

class UXActivityViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        static bool once = [] {
            OBRegistry::shared()
                .def<TItemSource, OBObject>("TItemSource")
                .adopts("UXActivityItemSource")
                .exposed("activityViewController:subjectForActivityType:", &TItemSource::activityViewController_subjectForActivityType);
            return true;
        }();
        (void)once;
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        source = adopt(new TItemSource());
    }
    Ref<TItemSource> source;
};

TEST_F(UXActivityViewControllerTest, SourcesAreAskedForTheChosenTypeAndExcludedTypesAreNotOffered) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    Ref<UXActivityViewController> sheet = UXActivityViewController::makeWithActivityItems_applicationActivities(
        {OBValue(std::string("plain text")), OBValue(Ref<OBObject>(source))});
    EXPECT_EQ(source->asked, std::vector<std::string>{"placeholder"});
    ASSERT_EQ(sheet->placeholderItems().size(), 2u);
    sheet->setExcludedActivityTypes({mail});
    std::vector<std::string> offered = sheet->offeredActivityTypes();
    EXPECT_EQ(std::count(offered.begin(), offered.end(), mail), 0);
    EXPECT_EQ(offered.size(), UXActivityViewController::builtInActivityTypes().size() - 1);
    std::vector<std::string> heard;
    sheet->setCompletionWithItemsHandler([&](const std::string& type, bool completed, const OBArray&, OBError*) {
        heard.push_back(type + (completed ? " YES" : " NO"));
    });
    root->presentViewController_animated_completion(sheet.get(), false);
    EXPECT_FALSE(sheet->chooseActivityType(mail));
    EXPECT_TRUE(sheet->chooseActivityType(message));
    EXPECT_EQ(source->asked, (std::vector<std::string>{"placeholder", "item " + message, "subject " + message}));
    ASSERT_EQ(sheet->sharedItems().size(), 2u);
    EXPECT_EQ(sheet->sharedSubject(), "Read this");
    OBTestPump::runFor(1);
    EXPECT_EQ(heard, std::vector<std::string>{message + " YES"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(sheet->chooseActivityType(message));
}

TEST_F(UXActivityViewControllerTest, CancellingCompletesWithNoType) {
    Ref<UXActivityViewController> sheet =
        UXActivityViewController::makeWithActivityItems_applicationActivities({OBValue(Ref<OBObject>(source))});
    std::vector<std::string> heard;
    sheet->setCompletionWithItemsHandler([&](const std::string& type, bool completed, const OBArray&, OBError*) {
        heard.push_back("[" + type + (completed ? "] YES" : "] NO"));
    });
    sheet->cancel();
    sheet->cancel();
    EXPECT_EQ(heard, std::vector<std::string>{"[] NO"});
    EXPECT_TRUE(sheet->sharedItems().empty());
}

}  // namespace
