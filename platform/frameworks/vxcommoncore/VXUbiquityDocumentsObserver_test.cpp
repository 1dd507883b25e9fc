/*
 * Runs the observer on a temporary device whose container holds a link to a file outside it, with
 * the clock under the test's control. The recorder turns delegate calls into text entries, so one
 * list shows both what was reported and in what order. The test adds, uploads and removes a book,
 * pumping after each step so that its report is in before the next, then stops the observer and
 * checks that a later file adds nothing.
 */
#include "VXUbiquityDocumentsObserver.h"

#include "VXUbiquityItem.h"
#include "VXUbiquityStatusMonitor.h"
#include "platform/core/OBFileManager.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class Recorder : public OBObject, public VXUbiquityDocumentsObserverDelegate {
public:
    std::vector<std::string> calls;
    // Writes one entry per item, such as "available Book.epub", and the bare word for an empty
    // list, since an empty first result would otherwise leave no trace.
    void note(const char* what, const Items& items) {
        for (const auto& i : items) calls.push_back(std::string(what) + " " + i->url()->lastPathComponent());
        if (items.empty()) calls.push_back(what);
    }
    void ubiquityDocumentsObserver_didLoadWithItems(VXUbiquityDocumentsObserver*, const Items& i) override { note("load", i); }
    void ubiquityDocumentsObserver_itemsDidBecomeAvailable(VXUbiquityDocumentsObserver*, const Items& i) override { note("available", i); }
    void ubiquityDocumentsObserver_itemsDidBecomeUnavailable(VXUbiquityDocumentsObserver*, const Items& i) override { note("unavailable", i); }
    void ubiquityDocumentsObserver_itemsDidChange(VXUbiquityDocumentsObserver*, const Items& i) override { note("change", i); }
};

TEST(VXUbiquityDocumentsObserver, AddedChangedRemovedInOrderAndLinksOutsideNeverReported) {
    OBManualClockScope clock;
    OBTemporaryDeviceRoot root;
    auto engine = PSSkyvaultSyncEngine::make(PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud"));
    engine->device()->setApplicationIdentifier("com.orivane.folians");
    engine->device()->setAccount(std::string("reader"));
    const std::string docs = engine->device()->documentsPath(PSSkyvaultBooksContainerIdentifier);
    PSSkyvaultFiles::makeFolders(docs);
    auto fm = OBFileManager::defaultManager();
    fm->createFileAtPath(root.path() + "/outside.epub", OBData::fromString("secret"));
    // The link exists before the observer starts, so the first gathering already has to leave it
    // out.
    std::filesystem::create_symlink(root.path() + "/outside.epub", docs + "/Link.epub");

    auto recorder = make<Recorder>();
    auto observer = VXUbiquityDocumentsObserver::makeWithDelegate_ubquityStatusMonitor_directoriesSubpath(
        recorder.get(), VXUbiquityStatusMonitor::make(engine.get()), std::nullopt);
    // The bare word means the first result held no items. Nothing is pumped before this check, so
    // that result has to arrive within the make call.
    ASSERT_EQ(recorder->calls, std::vector<std::string>{"load"});

    fm->createFileAtPath(docs + "/Book.epub", OBData::fromString("book"));
    OBTestPump::runFor(1);
    engine->tick();  // the upload begins: a change
    OBTestPump::runFor(1);
    fm->removeItemAtPath(docs + "/Book.epub");
    OBTestPump::runFor(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"load", "available Book.epub", "change Book.epub",
                                                         "unavailable Book.epub"}));

    // Four entries stand by now; a count of four after two more seconds shows that Later.epub was
    // not reported.
    observer->tearDownQuery();
    fm->createFileAtPath(docs + "/Later.epub", OBData::fromString("l"));
    OBTestPump::runFor(2);
    EXPECT_EQ(recorder->calls.size(), 4u);
}

}  // namespace
