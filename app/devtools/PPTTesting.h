#pragma once
// Test support of the performance tests: a tests queue, the shared
// application whose test reports the tests read, and tests made by class name
// as the runner makes them, on manual time.

#include "app/devtools/PPTAssetDependentTest.h"
#include "app/devtools/PPTBasicTest.h"
#include "app/devtools/testing/TFLLibraryTesting.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXTesting.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

namespace ppttest {

inline OBDictionary definition(const char* bookTitle) { return {{"bookTitle", OBValue(bookTitle)}, {"subTests", OBValue(OBArray())}}; }

// On any toolkit fixture (a reader's, for one).
template <class Base = UXToolkitTest>
class PPTFixtureOn : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        app->launchWithOptions({});
    }
    void TearDown() override {
        for (const Ref<PPTBasicTest>& test : made) onQueue([&] { test->terminate(); });
        made.clear();
        Base::TearDown();
        app = nullptr;
    }

    // As the runner: the class by name, then the initialiser through the runtime.
    template <class T = PPTBasicTest>
    Ref<T> make(const char* className, const OBDictionary& testOptions, bool isMainTest = true) {
        OBClass* cls = obClassNamed(className);
        EXPECT_NE(cls, nullptr) << className;
        Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
        if (!made) return nullptr;
        obSendBoxed(made.get(), obSel("initWithName:options:testOptions:queue:isMainTest:"),
                    {OBValue("run"), OBValue(OBDictionary()), OBValue(testOptions), OBValue(Ref<OBObject>(queue.get())), OBValue(isMainTest)});
        Ref<T> test(dynamic_cast<T*>(made.get()));
        EXPECT_TRUE(test) << className;
        if (!test) return nullptr;
        test->setOnTestFinished([this] { ++finished; });
        this->made.push_back(Ref<PPTBasicTest>(test.get()));
        return test;
    }
    // Work on the tests queue, waited for.
    void onQueue(const std::function<void()>& work) { obDispatchSync(queue.get(), work); }
    // Starts the test on the tests queue, as its state machine does, and lets everything settle.
    void start(PPTBasicTest* test) {
        Ref<PPTBasicTest> held(test);
        obDispatchAsync(queue.get(), [held] { held->startTest(); });
        OBTestPump::drain();
    }
    // Posts a notice from the main thread, as the readers do, and lets its work settle.
    void post(std::string_view name) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(name, nullptr);
        OBTestPump::drain();
    }
    // What the harness heard: "started" / "finished" / "failed", each with the run's name.
    std::vector<std::string> reports() const {
        std::vector<std::string> heard;
        for (const UXApplicationTestReport& r : app->testReports())
            heard.push_back(std::string(r.kind == UXApplicationTestReport::Started ? "started " : r.kind == UXApplicationTestReport::Finished ? "finished " : "failed ") + r.name);
        return heard;
    }

    // The reports after the first `count`.
    std::vector<std::string> since(size_t count) const {
        std::vector<std::string> all = reports();
        return std::vector<std::string>(all.begin() + long(std::min(count, all.size())), all.end());
    }

    Ref<UXApplication> app = UXApplication::make();
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.Folians.PPTTests");
    std::vector<Ref<PPTBasicTest>> made;
    std::atomic<int> finished{0};
};

using PPTFixture = PPTFixtureOn<>;

// With a test library as the default library.
class PPTLibraryFixture : public PPTFixture {
protected:
    void SetUp() override {
        PPTFixture::SetUp();
        library = f.open();
        ASSERT_TRUE(library);
        FLLibrary::setDefaultLibrary(library.get());
    }
    void TearDown() override {
        PPTFixture::TearDown();
        FLLibrary::setDefaultLibrary(nullptr);
        library = nullptr;
    }
    // A book of the library, saved and merged into the screens' context.
    void addBook(const std::string& assetID, const std::string& sortTitle, FLAssetState state = FLAssetStateLocal) {
        library->performNamed_workerQueueBlock("insert", [=](OBManagedObjectContext* worker) {
            Ref<OBManagedObject> book = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(kFLLibraryAssetEntityName, worker);
            book->setValue_forKey(OBValue(assetID), "assetID");
            book->setValue_forKey(OBValue(sortTitle), "sortTitle");
            book->setValue_forKey(OBValue(int64_t(state)), "state");
        });
        library->waitForOperationsToFinish();
        OBTestPump::drain();
    }
    // Whether the tests queue finds the test's book (it waits for the main thread, which pumps here).
    bool foundOnQueue(PPTAssetDependentTest* test) {
        std::atomic<bool> found{false};
        Ref<PPTAssetDependentTest> held(test);
        obDispatchAsync(queue.get(), [&found, held] { found = dynamic_cast<FLLibraryAsset*>(held->asset()) != nullptr; });
        OBTestPump::drain();
        return found;
    }

    TFLLibraryFixture f;
    Ref<TFLLibrary> library;
};

}  // namespace ppttest
