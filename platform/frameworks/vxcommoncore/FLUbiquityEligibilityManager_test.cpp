/*
 * Checks the answers of the eligibility manager on a device rooted in a temporary folder, with a
 * real quota fetcher and status monitor and a small book source whose list the test sets. One
 * manager is taken through five states in turn: signed out, enough room, too little room, too
 * little room on the largest plan, and a failed listing. Each state builds on the settings the one
 * before it left, so the order of the steps matters. The helper ask turns the manager's callback
 * into a returned value that can be compared.
 */
#include "FLUbiquityEligibilityManager.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// Calls back before returning, with whatever records and error hold at that moment, so the test
// steers the next answer by assigning these fields between questions.
class Books : public OBObject, public FLUbiquityEligibldEdoraProviding {
public:
    OBArray records;
    Ref<OBError> error;
    bool isEligibleLocalBookToBeMadeUbiquitous(const OBValue&) override { return true; }
    void fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(EligibleCompletion completion) override {
        completion(records, error);
    }
    // The manager only lists; the moves are the cloud documents controller's.
    void fetchLocalAssetWithID_completion(const std::string&, RecordCompletion completion) override { completion({}, nullptr); }
    void deletePlistEntriesForLocalBooks_completion(const OBArray&, SuccessCompletion completion) override { completion(false, nullptr); }
    void makdEdoraLocal_completion(const OBArray&, SuccessCompletion completion) override { completion(false, nullptr); }
};

// The -1 matches no status expected below, so an answer that never came cannot pass for a real
// one. The defaulted comparison covers all four fields.
struct Answer {
    int64_t status = -1;
    bool largest = false;
    int64_t needed = 0, shortBy = 0;
    bool operator==(const Answer&) const = default;
};

Answer ask(FLUbiquityEligibilityManager* manager) {
    // Guards the answer, since the callback may run on another thread than the waiting one.
    std::mutex lock;
    std::optional<Answer> answer;
    manager->determineCloudEligibility([&](int64_t status, bool largest, int64_t needed, int64_t shortBy) {
        std::lock_guard guard(lock);
        answer = Answer{status, largest, needed, shortBy};
    });
    // The callback writes to this function's locals, so the wait comes before the return. EXPECT
    // does not stop the test: on a timeout the default Answer goes back and the caller's
    // comparison fails too.
    EXPECT_TRUE(OBTestPump::runUntil([&] { std::lock_guard guard(lock); return answer.has_value(); }));
    return answer.value_or(Answer{});
}

TEST(FLUbiquityEligibilityManager, StatusFromFreeBytesPlanAndTheBooksSizes) {
    OBTemporaryDeviceRoot root;
    auto device = PSSkyvaultDevice::make(root.path() + "/a", root.path() + "/cloud");
    device->setApplicationIdentifier("com.orivane.folians");
    auto fm = OBFileManager::defaultManager();
    fm->createFileAtPath(root.path() + "/one.pdf", OBData(std::string(600, 'x').data(), 600));
    // This book is a folder, so its size has to be summed from the files inside: 300 bytes, which
    // with the 600 of one.pdf makes 900.
    fm->createDirectoryAtPath(root.path() + "/two.epub/OPS", true, nullptr);
    fm->createFileAtPath(root.path() + "/two.epub/OPS/a.xhtml", OBData(std::string(300, 'y').data(), 300));
    // Lies outside both books and is reached only through the link; following it would raise the
    // need from 900 to 5900.
    fm->createFileAtPath(root.path() + "/big", OBData(std::string(5000, 'z').data(), 5000));
    // A link inside a book is not followed, so the file it names is not counted.
    std::filesystem::create_symlink(root.path() + "/big", root.path() + "/two.epub/OPS/link");
    auto books = make<Books>();
    // Covers three shapes of record: a URL object, a plain path string, and no "url" at all, which
    // adds nothing. The need is 600 + 300 + 0 = 900.
    books->records = {OBDictionary{{"url", OBURL::fileURLWithPath(root.path() + "/one.pdf")}},
                      OBDictionary{{"url", root.path() + "/two.epub"}}, OBDictionary{{"title", "no file"}}};
    auto engine = PSSkyvaultSyncEngine::make(device);
    auto manager = FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
        VXUbiquityQuotaFetcher::make(device), books.get(), VXUbiquityStatusMonitor::make(engine.get()));

    EXPECT_EQ(ask(manager.get()), (Answer{3, false, 900, 0}));  // signed out: no quota to ask
    device->setAccount(std::string("reader"));
    struct Case { int64_t free; bool largest; Answer want; };
    // An exact fit is enough: 900 free for 900 needed gives status 1. With 500 free the shortfall
    // is 900 - 500 = 400 and the status 2. The largest-plan flag is passed on and does not change
    // the status.
    const Case cases[] = {{900, false, {1, false, 900, 0}},
                          {500, false, {2, false, 900, 400}},
                          {500, true, {2, true, 900, 400}}};
    for (const auto& c : cases) {
        // The settings change under a living manager, so each answer must come from the current
        // quota and not from an earlier one.
        device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), c.free},
                                       {std::string(PSSkyvaultLargestPlanKey), c.largest}});
        EXPECT_EQ(ask(manager.get()), c.want) << c.free << " free";
    }
    // The device still has 500 free and the records are still set, which gave status 2 just
    // before, so the change to 1 comes from the error alone.
    books->error = OBError::make("test", 1);  // no list: nothing is known to need room
    EXPECT_EQ(ask(manager.get()).status, 1);
}

}  // namespace
