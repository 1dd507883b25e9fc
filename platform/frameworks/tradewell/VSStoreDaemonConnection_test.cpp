// The store clients against the real vendord, started by the launcher on the
// first connection: from this test process registered as the book app, and
// unregistered.
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDialogGetDaemonDialogState.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestServiceLauncher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

const std::string Bin = std::string(VYN_BINARY_DIR) + "/bin/";

struct Outcome {
    std::atomic<int> calls{0};
    OBValue value;
    Ref<OBError> error;
    int64_t code() const { return error ? error->code() : 0; }
};

class VSStoreDaemonConnectionAgainstVendord : public ::testing::Test {
protected:
    // The daemon reads the registry of this device root, whatever registry this process uses.
    void launch(bool registered) {
        if (registered) {
            auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
            OBDictionary entitlements{{"com.orivane.vendord.private", OBDictionary{{"PrivateDownloadKinds", OBArray{"VSDownloadKindEBook"}}}},
                                      {"com.orivane.vendord.lookup", true}};
            ASSERT_TRUE(registry->registerExecutable(std::filesystem::read_symlink("/proc/self/exe").string(), "com.orivane.Folians", "1.0",
                                                     entitlements, nullptr));
        }
        // These follow the daemon's rows and messages, not transfers: the daemon holds its downloads queued.
        OBUserDefaults::makeWithSuiteName("com.orivane.vendord")->setBool(true, "HoldDownloadTransfers");
        const char* own = std::getenv("VYN_ENTITLEMENTS_DIR");
        std::string saved = own ? own : "";
        ::unsetenv("VYN_ENTITLEMENTS_DIR");
        launcher = std::make_unique<OBTestServiceLauncher>(Bin, "com.orivane.vendord", "vendord", "com.orivane.vendord", 20);
        if (!saved.empty()) ::setenv("VYN_ENTITLEMENTS_DIR", saved.c_str(), 1);
        ASSERT_TRUE(launcher->isReady());
        server.handle("/bag", OBTestHTTPResponse::text(bagDocument()).header("Content-Type", "text/xml"));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    }
    static std::string bagDocument() {
        OBDictionary bag{{"welcome", "https://store.example/welcome"}};
        return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(bag), OBPropertyListXMLFormat_v1_0, 0, nullptr)
            ->toString();
    }
    static Ref<VSDownloadManager> ebookManager() {
        auto options = VSDownloadManagerOptions::make();
        options->setDownloadKinds({std::string(VSDownloadKindEBook)});
        options->setPrefetchedDownloadProperties({std::string(VSDownloadPropertyTitle), std::string(VSDownloadPropertyDownloadPhase)});
        options->setPersistenceIdentifier("VSDownloadQueue");
        auto manager = VSDownloadManager::initWithManagerOptions(options.get());
        manager->setTimeoutInterval(10);
        return manager;
    }
    static OBArray oneBook() {
        OBDictionary properties{{std::string(VSDownloadPropertyKind), std::string(VSDownloadKindEBook)}, {std::string(VSDownloadPropertyTitle), "Emma"}};
        OBDictionary asset{{"1", OBDictionary{{std::string(VSDownloadAssetPropertyURL), "https://store.example/emma.epub"}}}};
        return OBArray{OBValue(OBDictionary{{"0", int64_t(0)}, {"1", properties}, {"2", OBDictionary{{std::string(VSDownloadAssetTypeMedia), OBArray{asset}}}}})};
    }
    static void loadBagValue(Outcome& outcome) {
        auto bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
        bag->setTimeoutInterval(10);
        bag->loadValueForKey_completionBlock("welcome", [&outcome](const OBValue& value, const Ref<OBError>& error) {
            outcome.value = value;
            outcome.error = error;
            ++outcome.calls;
        });
    }
    static void dialogState(Outcome& outcome) {
        VSDialogGetDaemonDialogState([&outcome](bool showing, const Ref<OBError>& error) {
            outcome.value = showing;
            outcome.error = error;
            ++outcome.calls;
        });
    }
    static VSDownloadManager::Completion into(Outcome& outcome) {
        return [&outcome](const Ref<OBError>& error) {
            outcome.error = error;
            ++outcome.calls;
        };
    }
    static bool answered(Outcome& outcome) { return OBTestPump::runUntil([&] { return outcome.calls > 0; }, 30); }

    void SetUp() override { VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get())->invalidate(); }
    void TearDown() override { VSStoreDaemonConnection::sharedConnection()->invalidate(); }

    OBTemporaryDeviceRoot root;
    OBTestHTTPServer server;
    std::unique_ptr<OBTestServiceLauncher> launcher;
};

}  // namespace

TEST_F(VSStoreDaemonConnectionAgainstVendord, ARegisteredClientLoadsTheBagRegistersInsertsAndAcknowledges) {
    launch(true);
    Outcome bag, dialog;
    loadBagValue(bag);
    dialogState(dialog);
    ASSERT_TRUE(answered(bag));
    ASSERT_TRUE(answered(dialog));
    EXPECT_EQ(bag.code(), 0);
    EXPECT_EQ(bag.value.string(), "https://store.example/welcome");
    // The client's load, then the daemon's own bag, which its push controller loads after a client's (the
    // push sounds' sync, loading it at the same moment, shares that load).
    EXPECT_TRUE(OBTestPump::runUntil([&] { return server.requestsForPath("/bag").size() == 2; }, 30))
        << server.requestsForPath("/bag").size();
    EXPECT_EQ(dialog.code(), 0);
    EXPECT_EQ(dialog.value, OBValue(false));

    auto manager = ebookManager();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->isRegistered(); }, 30)) << "the first, empty message came";
    EXPECT_TRUE(manager->downloads().empty());

    Outcome inserted;
    manager->addDownloads_beforeDownload_afterDownload_completionBlock(oneBook(), 0, 0, into(inserted));
    ASSERT_TRUE(answered(inserted));
    EXPECT_EQ(inserted.code(), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().size() == 1; }, 30)) << "the 1003 that follows lists it";
    Ref<VSDownload> emma = manager->downloads()[0];
    EXPECT_EQ(emma->valueForProperty(VSDownloadPropertyTitle).string(), "Emma");

    Outcome acknowledged;
    manager->finishDownloads_completionBlock({emma->persistentIdentifier()}, into(acknowledged));
    ASSERT_TRUE(answered(acknowledged));
    EXPECT_EQ(acknowledged.code(), 0);
}

TEST_F(VSStoreDaemonConnectionAgainstVendord, ADownloadIsPausedResumedCancelledAndLetGoInStepWithTheDaemon) {
    launch(true);
    auto manager = ebookManager();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->isRegistered(); }, 30));
    Outcome inserted;
    manager->addDownloads_beforeDownload_afterDownload_completionBlock(oneBook(), 0, 0, into(inserted));
    ASSERT_TRUE(answered(inserted));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().size() == 1; }, 30));
    Ref<VSDownload> emma = manager->downloads()[0];
    EXPECT_TRUE(manager->canCancelDownload(emma.get()));

    struct Step {
        const char* what;
        int64_t number;
        const char* phase;  // what the daemon's news make of it; null: it leaves the list
    };
    // A persistent queue keeps a cancelled download, as finished, until the client lets go of it.
    const Step steps[] = {
        {"pause", VSDownloadManagerPauseMessage, "VSDownloadPhasePaused"},
        {"resume", VSDownloadManagerResumeMessage, "VSDownloadPhaseWaiting"},
        {"cancel", VSDownloadManagerCancelMessage, "VSDownloadPhaseCanceled"},
        {"acknowledge", VSDownloadManagerFinishMessage, nullptr},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Outcome done;
        if (step.number == VSDownloadManagerCancelMessage) manager->cancelDownloads_completionBlock({emma}, into(done));
        else if (step.number == VSDownloadManagerFinishMessage) manager->finishDownloads_completionBlock({emma->persistentIdentifier()}, into(done));
        else manager->controlDownloads(step.number, {emma->persistentIdentifier()}, into(done));
        ASSERT_TRUE(answered(done));
        EXPECT_EQ(done.code(), 0);
        if (step.phase)
            EXPECT_TRUE(OBTestPump::runUntil([&] { return emma->phase() == step.phase; }, 30)) << emma->phase();
        else
            EXPECT_TRUE(OBTestPump::runUntil([&] { return manager->downloads().empty(); }, 30));
    }
}

TEST_F(VSStoreDaemonConnectionAgainstVendord, AnUnregisteredClientGetsErrorsSaveTheDialogState) {
    launch(false);
    Outcome dialog;
    dialogState(dialog);
    ASSERT_TRUE(answered(dialog));
    EXPECT_EQ(dialog.code(), 0) << "134 answers everyone";

    auto manager = ebookManager();
    Outcome inserted;
    manager->addDownloads_beforeDownload_afterDownload_completionBlock(oneBook(), 0, 0, into(inserted));
    ASSERT_TRUE(answered(inserted));
    EXPECT_NE(inserted.code(), 0) << "nothing inserted for a client without rights";
    EXPECT_FALSE(manager->isRegistered()) << "a client without an identifier is not registered";

    // 25 refuses by logging only: the load ends at its time-out.
    OBManualClockScope manual;
    // Time moves only when the test moves it: the messages travel on other threads.
    OBClock::shared().setAdvancesWhenIdle(false);
    Outcome bag;
    loadBagValue(bag);
    OBTestPump::runFor(10);
    ASSERT_TRUE(answered(bag));
    EXPECT_EQ(bag.code(), VSErrorConnectionInvalid);
    EXPECT_TRUE(server.requestsForPath("/bag").empty());
}

// A daemon stopped and another started at once (a restart): the client's connection to the old one
// may not have heard its end yet, and a request sent there would wait its whole time-out.
TEST(VSStoreDaemonConnection, ARequestRightAfterADaemonRestartReachesTheNewDaemon) {
    OBTemporaryDeviceRoot root;
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    for (int64_t round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
        ASSERT_TRUE(daemon);
        daemon->answer(25, {{"0", OBValue(OBDictionary{{"round", OBValue(round)}})}});
        Ref<VSURLBag> bag = VSURLBag::URLBagForContext(context.get());
        bag->invalidate();
        bag->setTimeoutInterval(120);
        Outcome outcome;
        bag->loadValueForKey_completionBlock("round", [&](const OBValue& value, const Ref<OBError>& error) {
            outcome.value = value;
            outcome.error = error;
            ++outcome.calls;
        });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return outcome.calls == 1; }, 60));
        EXPECT_EQ(outcome.code(), 0);
        EXPECT_EQ(outcome.value.longLongValue(), round);
        daemon->stop();
    }
}
