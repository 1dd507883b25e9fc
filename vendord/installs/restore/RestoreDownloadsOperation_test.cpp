#include "vendord/installs/restore/RestoreDownloadsOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/frame/Daemon.h"
#include "vendord/installs/restore/RestoreTestStore.h"

#include <atomic>
#include <filesystem>

namespace {

// The accounts' sign-in, found by name: it counts the prompts and answers as the test says.
class TestSignIn : public VIOperation {
public:
    // Shared between the test's thread and whichever thread runs the sign-in, so both members are
    // touched only with the lock held. The answer function is itself called under the lock and
    // must not take it again, since a std::mutex is not recursive.
    struct Script {
        std::mutex lock;
        std::vector<std::string> askedNames;
        std::function<OBValue(const std::string& name)> answer;  // the signed-in DSID, or null for a cancelled sign-in
    };
    // Allocated once and never deleted, so a sign-in still running while the process exits finds a
    // live mutex.
    static Script& script() {
        static auto* s = new Script();
        return *s;
    }
    void setAuthenticationContextEncoding(const OBValue& encoding) { _name = encoding["accountName"].stringValue(); }
    OBValue authenticateResponseEncoding() const { return _response; }

protected:
    // Records the prompt before deciding the outcome, so a cancelled sign-in counts as a prompt
    // too. Without an answer function the DSID stays null and the operation ends with error 16,
    // leaving the response unset and success not reported.
    void run() override {
        OBValue dsid;
        {
            std::lock_guard guard(script().lock);
            script().askedNames.push_back(_name);
            if (script().answer) dsid = script().answer(_name);
        }
        if (dsid.isNull()) return setError(VSError(16));
        _response = OBValue(OBDictionary{{"authenticateResponseType", OBValue(int64_t(3))},
                                         {"authenticatedAccount", OBValue(OBDictionary{{"uniqueIdentifier", dsid}})}});
        setSuccess(true);
    }

private:
    std::string _name;
    OBValue _response;
};

}  // namespace

class RestoreDownloadsOperationTest : public RestoreTestStore {
protected:
    void SetUp() override {
        // A function-local static runs this lambda once per process, so later tests reuse the
        // registration instead of repeating it. The exposed selector strings must match what the
        // caller sends, as the class is reached by name and not by type.
        static bool registered = [] {
            OBRegistry::shared()
                .def<TestSignIn, VIOperation>("AuthenticateOperation")
                .exposed("setAuthenticationContextEncoding:", &TestSignIn::setAuthenticationContextEncoding)
                .exposed("authenticateResponseEncoding", &TestSignIn::authenticateResponseEncoding);
            return true;
        }();
        (void)registered;
        RestoreTestStore::SetUp();
        // The script outlives each test, so names and answers from an earlier one would leak into
        // this one. With the answer reset to null, a sign-in ends as cancelled unless the test
        // sets its own.
        std::lock_guard guard(TestSignIn::script().lock);
        TestSignIn::script().askedNames.clear();
        TestSignIn::script().answer = nullptr;
    }
    // A restore row of the item for the account (marked as one once added: a commit of new restore rows
    // would have the daemon's queue restore them by itself).
    static Ref<Download> restoreRow(int64_t item, std::string_view kind, OBDictionary more = {}) {
        more.set("store_item_id", item);
        // Account 42 is filled in only when the caller gave neither an id nor a name. A row given
        // just a name therefore keeps no account id, which is how the sign-in tests get a buyer
        // that must first be resolved.
        if (!more.contains("store_account_id") && !more.contains("store_account_name")) more.set("store_account_id", int64_t(42));
        // Software rows need a bundle id of their own; item 13 gets "org.example.app13".
        if (VSDownloadKindIsSoftwareKind(kind) && !more.contains("bundle_id")) more.set("bundle_id", "org.example.app" + std::to_string(item));
        return download(kind, std::move(more));
    }
    std::vector<int64_t> add(const std::vector<Ref<Download>>& downloads) {
        // The tests index the result by the position of the row they passed, so the order returned
        // here must be kept.
        std::vector<int64_t> ids = RestoreTestStore::add(downloads);
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            for (int64_t id : ids) DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())->setValue_forProperty(OBValue(int64_t(1)), "is_restore");
            return true;
        });
        return ids;
    }
    // The result is the success of the whole run, not of each row: a run can succeed while its row
    // is cancelled, as the podcast test shows.
    bool restore(const std::vector<int64_t>& ids, std::string reason = "other") {
        Ref<RestoreDownloadsOperation> operation = RestoreDownloadsOperation::initWithDownloadIdentifiers_restoreReason(ids, std::move(reason));
        run(operation);
        return operation->success();
    }
    OBValue column(int64_t id, std::string_view property) {
        return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->valueForProperty(property);
    }
    bool exists(int64_t id) { return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->existsInDatabase(); }
    // Polls up to a limit rather than looking once, so a job scheduled slightly late still counts.
    // An absent job costs the whole wait.
    static bool hasJob(std::string_view name) {
        return OBTestPump::runUntil([&] { return Daemon::daemon()->hasBackgroundTaskWithIdentifier(name); }, 2);
    }
    // Answers every asked item with a store download, except those the test names.
    void answerAllBut(std::set<int64_t> missing = {}, OBDictionary extra = {}) {
        // The function is called later, when requests arrive, so the set and the extra keys are
        // captured by copy. A missing item is simply left out of the answer, with no error for it.
        answerWith([this, missing, extra](const OBArray& asked, size_t) {
            OBArray downloads;
            for (const OBValue& one : asked)
                if (!missing.contains(one["item-id"].longLongValue()))
                    downloads.push_back(storeItem(one["item-id"].longLongValue(), one["kind"].stringValue()));
            OBDictionary answer = extra;
            // Set after the extra keys are copied, so the built list wins over an "items" key
            // among them.
            answer.set("items", OBValue(downloads));
            return OBValue(answer);
        });
    }
};

TEST_F(RestoreDownloadsOperationTest, AnsweredRowsBecomeStoreDownloadsAndTheRestFailByClass) {
    // A limit of two splits the three books to be asked into 11, 12 and then 14. Row 15 must be
    // dropped before the split, or the last request would hold 14 and 15.
    serveRestoreBag({{"max-item-count", OBValue(int64_t(2))}});
    std::vector<int64_t> ids = add({restoreRow(11, VSDownloadKindEBook), restoreRow(12, VSDownloadKindEBook), restoreRow(13, VSDownloadKindSoftwareApplication),
                                    restoreRow(14, VSDownloadKindEBook), restoreRow(15, VSDownloadKindEBook, {{"is_from_store", int64_t(1)}})});
    answerAllBut({14});
    restore(ids);
    std::vector<OBArray> asked = requestedItems();
    ASSERT_EQ(asked.size(), 3u) << "the application, then the books in chunks of two";
    EXPECT_EQ(itemIDs(asked[0]), (std::vector<int64_t>{13}));
    EXPECT_EQ(itemIDs(asked[1]), (std::vector<int64_t>{11, 12}));
    EXPECT_EQ(itemIDs(asked[2]), (std::vector<int64_t>{14})) << "a row already from the store is not asked";
    for (int64_t id : {ids[0], ids[1], ids[2]}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(column(id, "is_from_store").longLongValue(), 1);
        EXPECT_EQ(column(id, "priority").longLongValue(), -2);
        EXPECT_EQ(column(id, "store_account_id").longLongValue(), 42);
        EXPECT_TRUE(std::filesystem::exists(DownloadDirectoryPathForDownloadID(id, false) + "/MelodexMetadata.plist"));
    }
    EXPECT_EQ(column(ids[0], "title").stringValue(), "Title 11") << "rewritten from the store's answer";
    // Passes both when the row has been deleted and when it remains in the cancelled phase. The
    // existence check comes first so that the phase is read only from a row that is there.
    EXPECT_FALSE(exists(ids[3]) && column(ids[3], "download_state.phase").stringValue() != std::string(VSDownloadPhaseCanceled))
        << "not answered, without an error: a hard failure, cancelled";
    EXPECT_EQ(column(ids[4], "is_from_store").longLongValue(), 1) << "untouched";
}

TEST_F(RestoreDownloadsOperationTest, FailuresAreKeptCancelledOrRetriedByTheirClass) {
    struct Case {
        const char* name;
        OBDictionary answer;  // the store's answer for every request
        // Also picks the row: item 31 as an application when true, item 21 as a book when false.
        bool withData;        // the row is an application whose data waits in the backup
        int64_t restoreState;
        // Null means that the loop makes no check on jobs for this case.
        const char* job;  // the retry scheduled, if any
    };
    const Case cases[] = {
        {"terms and conditions: a cancel failure", {{"failureType", OBValue("3038")}, {"customerMessage", OBValue("Terms")}}, false, 3,
         RestoreRetryCanceledJob.data()},
        {"a server failure: soft, retried later", {{"failureType", OBValue("2002")}, {"customerMessage", OBValue("Busy")}}, false, 2,
         RestoreRetrySoftFailedJob.data()},
        {"declined, with data: kept for the pipeline", {{"items", OBValue(OBArray{})}}, true, 1, nullptr},
    };
    serveRestoreBag({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBDictionary answer = c.answer;
        answerWith([answer](const OBArray&, size_t) { return OBValue(answer); });
        OBDictionary columns;
        // These columns are what changes the outcome. An item left out of the answer is a hard
        // failure and its row is cancelled, as with item 14 above, but a row with data waiting
        // stays, in restore state 1.
        if (c.withData) columns = {{"download_state.has_restore_data", int64_t(1)}, {"download_state.restore_data_size", int64_t(4096)}};
        int64_t id = add({restoreRow(c.withData ? 31 : 21, c.withData ? VSDownloadKindSoftwareApplication : VSDownloadKindEBook, columns)})[0];
        restore({id});
        ASSERT_TRUE(exists(id));
        EXPECT_EQ(column(id, "download_state.restore_state").longLongValue(), c.restoreState);
        if (c.job) {
            EXPECT_TRUE(hasJob(c.job));
        }
    }
    // The flag was set by the first case and has to survive the two runs after it. Resetting it
    // also keeps it from carrying over to later code that reads the same setting.
    EXPECT_TRUE(RestoreDownloadsOperation::shouldSuppressTermsAndConditionsDialogs()) << "the terms failure was met";
    RestoreDownloadsOperation::resetShouldSuppressTermsAndConditionsDialogs();
    EXPECT_FALSE(RestoreDownloadsOperation::shouldSuppressTermsAndConditionsDialogs());
}

TEST_F(RestoreDownloadsOperationTest, SoftFailRetriesStopAfterFive) {
    serveRestoreBag({});
    answerWith([](const OBArray&, size_t) { return OBValue(OBDictionary{{"failureType", OBValue("2002")}, {"customerMessage", OBValue("Busy")}}); });
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier));
    // Each run restores a new row, items 40 to 45, so the limit is shown to be shared by all rows
    // rather than counted for each. Runs one to five raise the count to 5, and the sixth leaves it
    // there.
    for (int run = 0; run < 6; ++run) restore({add({restoreRow(40 + run, VSDownloadKindEBook)})[0]});
    defaults->synchronize();
    EXPECT_EQ(defaults->integerForKey(RestoreSoftFailRetryCountKey), 5) << "the sixth run schedules nothing";
}

TEST_F(RestoreDownloadsOperationTest, AnUnknownBuyerIsAskedForOnceAndItsFailureSharedByItsRows) {
    serveRestoreBag({});
    answerAllBut();
    // Rows 51 and 52 share a name and so share one prompt and its cancellation. Row 53 belongs to
    // the signed-in account and must still be restored, showing that one buyer's failure does not
    // stop another's rows.
    std::vector<int64_t> ids = add({restoreRow(51, VSDownloadKindEBook, {{"store_account_name", OBValue("other@example.org")}}),
                                    restoreRow(52, VSDownloadKindEBook, {{"store_account_name", OBValue("other@example.org")}}),
                                    restoreRow(53, VSDownloadKindEBook, {{"store_account_name", OBValue("reader@example.org")}})});
    restore(ids);
    {
        // Scoped so that the lock is released before the database checks below.
        std::lock_guard guard(TestSignIn::script().lock);
        EXPECT_EQ(TestSignIn::script().askedNames, (std::vector<std::string>{"other@example.org"}))
            << "one prompt for the unknown name; the signed-in account's name is known";
    }
    for (int64_t id : {ids[0], ids[1]}) EXPECT_EQ(column(id, "download_state.restore_state").longLongValue(), 3) << "a cancelled sign-in";
    EXPECT_EQ(column(ids[2], "is_from_store").longLongValue(), 1);
    EXPECT_TRUE(hasJob(RestoreRetryCanceledJob));
}

TEST_F(RestoreDownloadsOperationTest, PodcastsWithoutTheStoresAddressAreCancelled) {
    serveRestoreBag({});
    std::vector<int64_t> ids = add({restoreRow(61, VSDownloadKindPodcast, {{"podcast_episode_guid", OBValue("episode-1")}})});
    EXPECT_TRUE(restore(ids)) << "a store without the podcast restore is no failure of the run";
    EXPECT_TRUE(requestedItems().empty()) << "podcasts need no account and are not asked with the purchases";
    EXPECT_FALSE(exists(ids[0]) && column(ids[0], "download_state.phase").stringValue() != std::string(VSDownloadPhaseCanceled));
}

TEST_F(RestoreDownloadsOperationTest, DecliningTheCancelRetryCancelsTheRowsWithoutAskingAgain) {
    serveRestoreBag({});
    std::vector<int64_t> ids = add({restoreRow(71, VSDownloadKindEBook, {{"store_account_name", OBValue("first@example.org")}}),
                                    restoreRow(72, VSDownloadKindEBook, {{"store_account_name", OBValue("second@example.org")}})});
    Ref<RestoreDownloadsOperation> operation = RestoreDownloadsOperation::initWithDownloadIdentifiers_restoreReason(ids, "cancel-retry");
    std::atomic<bool> ended{false};
    // The operation waits for the user's reply to its dialog, so it runs on a thread of its own
    // while this one pumps and answers. The block holds its own reference to the operation but
    // only borrows the flag, which lives on this stack.
    OBThread::detachNewThreadWithBlock([operation, &ended] {
        operation->start();
        ended = true;
    });
    // The cancel-retry dialog: its first button deletes.
    ASSERT_TRUE(OBTestPump::runUntil([] { return !PSUserAlert::pendingAlerts().empty(); }));
    // One dialog covers both rows, although they name different buyers.
    EXPECT_EQ(PSUserAlert::pendingAlerts().size(), 1u);
    ASSERT_TRUE(PSUserAlert::respondToAlert(PSUserAlert::pendingAlerts()[0].identifier, PSUserAlertResponseDefault, {}));
    // The rows, prompts and jobs are final only once the operation has ended, so the checks wait
    // for it.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended.load(); }));
    {
        std::lock_guard guard(TestSignIn::script().lock);
        EXPECT_TRUE(TestSignIn::script().askedNames.empty()) << "no sign-in after the user declined";
    }
    for (int64_t id : ids)
        EXPECT_FALSE(exists(id) && column(id, "download_state.phase").stringValue() != std::string(VSDownloadPhaseCanceled)) << id;
    // Looks once instead of using the polling helper, which would spend its whole wait on a job
    // expected to be absent.
    EXPECT_FALSE(Daemon::daemon()->hasBackgroundTaskWithIdentifier(RestoreRetryCanceledJob)) << "no new cancel retry from the retry itself";
}
