#include "vendord/downloads/controller/WorkspaceDownloadObserver.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A delegate that answers the observer protocol and notes each call with its argument counts.
class TWorkspaceDelegate : public OBObject {
public:
    static Ref<TWorkspaceDelegate> make() {
        static bool registered = [] {
            auto note = [](const char* name) {
                return std::function<void(OBObject*, OBArray)>([name](OBObject* self, OBArray proxies) {
                    static_cast<TWorkspaceDelegate*>(self)->calls.push_back(std::string(name) + " " + std::to_string(proxies.size()));
                });
            };
            auto def = OBRegistry::shared().def<TWorkspaceDelegate, OBObject>("TWorkspaceDelegate");
            for (const char* name : {"applicationInstallsDidStart:", "applicationInstallsDidChange:", "applicationsDidInstall:",
                                     "applicationsDidUninstall:", "applicationInstallsDidPause:", "applicationInstallsDidResume:",
                                     "applicationInstallsDidCancel:", "applicationInstallsDidPrioritize:"})
                def.method(name, note(name));
            def.method("applicationInstallsArePrioritized:arePaused:",
                       std::function<void(OBObject*, OBArray, OBArray)>([](OBObject* self, OBArray a, OBArray b) {
                           static_cast<TWorkspaceDelegate*>(self)->calls.push_back("prioritized " + std::to_string(a.size()) + " " +
                                                                                   std::to_string(b.size()));
                       }));
            return true;
        }();
        (void)registered;
        return adopt(new TWorkspaceDelegate());
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(WorkspaceDownloadObserverTest, EveryNotificationReachesTheDelegateUnchangedAndNoneWithoutOne) {
    auto observer = WorkspaceDownloadObserver::make();
    auto delegate = TWorkspaceDelegate::make();
    observer->setDelegate(delegate.get());
    OBArray one{OBValue("com.example.a")};
    OBArray two{OBValue("com.example.a"), OBValue("com.example.b")};
    observer->applicationInstallsDidStart(one);
    observer->applicationInstallsDidChange(two);
    observer->applicationsDidInstall(one);
    observer->applicationsDidUninstall(one);
    observer->applicationInstallsDidPause(two);
    observer->applicationInstallsDidResume(one);
    observer->applicationInstallsDidCancel(one);
    observer->applicationInstallsDidPrioritize(two);
    observer->applicationInstallsArePrioritized_arePaused(one, two);
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"applicationInstallsDidStart: 1", "applicationInstallsDidChange: 2", "applicationsDidInstall: 1",
                                        "applicationsDidUninstall: 1", "applicationInstallsDidPause: 2", "applicationInstallsDidResume: 1",
                                        "applicationInstallsDidCancel: 1", "applicationInstallsDidPrioritize: 2", "prioritized 1 2"}));

    // Cleared, and a delegate that has gone: dropped without effect.
    observer->setDelegate(nullptr);
    observer->applicationInstallsDidCancel(one);
    EXPECT_EQ(delegate->calls.size(), 9u);
    observer->setDelegate(delegate.get());
    delegate = nullptr;
    observer->applicationInstallsDidCancel(one);
    EXPECT_FALSE(observer->delegate());
}
