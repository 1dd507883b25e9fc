#include "vendord/downloads/install/FinishDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/controller/DownloadHandlerClient.h"
#include "vendord/downloads/controller/DownloadHandlerManager.h"
#include "vendord/downloads/controller/DownloadHandlerSession.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

#include <filesystem>
#include <fstream>

// The handler manager lives in the controller, above this folder: its classes are registered by hand here
// (the generated registration of this program knows only the folders below).
void obRegisterLibrary_vendord_downloads_controller(OBRegistry&);

namespace {

// A step that answers as told and reports half its work on the way; it can stop its finish operation.
class TStep : public FinishDownloadStepOperation {
public:
    static Ref<TStep> make(std::string name, int64_t result, std::vector<std::string>* ran) {
        Ref<TStep> step = adopt(new TStep());
        step->_name = std::move(name);
        step->_result = result;
        step->_ran = ran;
        return step;
    }
    std::function<void()> during;

protected:
    void run() override {
        _ran->push_back(_name);
        progress()->setCurrentValue(progress()->maxValue() / 2);
        sendProgress();
        if (during) during();
        Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
        response->setResult(_result);
        finishWithDownloadResponse(response.get());
    }

private:
    std::string _name;
    int64_t _result = FinishDownloadResultSuccess;
    std::vector<std::string>* _ran = nullptr;
};

class FinishDownloadOperationTest : public DownloadsTestFixture {
protected:
    void SetUp() override {
        DownloadsTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        static bool registered = [] {
            OBRegistry::shared().def<TStep, FinishDownloadStepOperation>("TFinishStep");
            obRegisterLibrary_vendord_downloads_controller(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        FinishDownloadOperation::setStepFactory([this](std::string_view name, FinishDownloadMemoryEntity*) -> Ref<FinishDownloadStepOperation> {
            auto step = TStep::make(std::string(name), name == "InstallDownloadOperation" ? installResult : FinishDownloadResultSuccess, &ran);
            if (name == "InstallDownloadOperation") step->during = duringInstall;
            return step;
        });
    }
    void TearDown() override { FinishDownloadOperation::setStepFactory(nullptr); }

    int64_t addSoftwareRestore(bool hasRestoreData, int64_t restoreState = 0) {
        Ref<Download> d = download(VSDownloadKindSoftwareApplication, {{"is_restore", 1}, {"client_id", "com.orivane.reader"}});
        int64_t id = add({d})[0];
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
            auto row = DownloadEntity::initWithPersistentID_inDatabase(id, t->database());
            return row->setValue_forProperty(hasRestoreData ? 1 : 0, "download_state.has_restore_data") &&
                   row->setValue_forProperty(restoreState, "download_state.restore_state");
        });
        return id;
    }
    struct Outcome {
        bool called = false;
        Ref<FinishDownloadResponse> response;
        std::vector<double> progress;
    };
    Outcome finish(int64_t id, std::optional<std::string> initial = std::nullopt, std::optional<std::string> released = std::nullopt) {
        Ref<FinishDownloadOperation> operation;
        database->readUsingTransactionBlock([&](DownloadsSession* session) {
            operation = FinishDownloadOperation::initWithDownloadIdentifier_databaseSession(id, session);
        });
        operation->setInitialDownloadPhase(initial);
        operation->setHandlerReleasedDownloadPhase(released);
        Outcome outcome;
        operation->setOutputBlock([&](FinishDownloadOperation*, FinishDownloadResponse* response) {
            outcome.called = true;
            outcome.response = response;
        });
        operation->setProgressBlock([&](FinishDownloadOperation*, VSOperationProgress* p) { outcome.progress.push_back(p->normalizedCurrentValue()); });
        stopping = operation.get();
        operation->start();
        stopping = nullptr;
        database->dispatchBlockSync([] {});  // the phase writes it queued are done
        return outcome;
    }
    std::vector<std::string> ran;
    int64_t installResult = FinishDownloadResultSuccess;
    std::function<void()> duringInstall;
    FinishDownloadOperation* stopping = nullptr;
};

}  // namespace

TEST_F(FinishDownloadOperationTest, TheStepsRunInTheirPhasesAndTheirFractionsMakeTheProgress) {
    int64_t id = addSoftwareRestore(true);
    Outcome all = finish(id);
    EXPECT_EQ(ran, (std::vector<std::string>{"RestoreDownloadDataOperation", "InstallDownloadOperation"}));
    ASSERT_TRUE(all.response);
    EXPECT_EQ(all.response->result(), FinishDownloadResultSuccess);
    // Half the restore step (fraction 1) as it runs, all of it after, then the install step adds nothing.
    ASSERT_GE(all.progress.size(), 2u);
    EXPECT_DOUBLE_EQ(all.progress[0], 0.5);
    EXPECT_DOUBLE_EQ(all.progress[1], 1.0);
    database->dispatchBlockSync([] {});
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        EXPECT_EQ(DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty("download_state.phase").string(),
                  VSDownloadPhaseInstalling)
            << "each step's phase is written";
    });

    ran.clear();
    Outcome skipped = finish(id, std::string(VSDownloadPhaseInstalling));
    EXPECT_EQ(ran, (std::vector<std::string>{"InstallDownloadOperation"})) << "the restore step is skipped";
    ASSERT_FALSE(skipped.progress.empty());
    EXPECT_DOUBLE_EQ(skipped.progress.front(), 1.0) << "but its fraction still counts";

    ran.clear();
    EXPECT_FALSE(finish(id, std::string("VSDownloadPhaseSomewhereElse")).response) << "an initial phase outside the order skips every step";
    EXPECT_TRUE(ran.empty());
}

TEST_F(FinishDownloadOperationTest, AHardFailedRestoreWithoutDataHasNoStepsAndAFailingStepEndsTheChain) {
    Outcome none = finish(addSoftwareRestore(false, 1));
    EXPECT_TRUE(none.called);
    EXPECT_FALSE(none.response);
    EXPECT_TRUE(ran.empty());

    Outcome hardFail = finish(addSoftwareRestore(true, 1));
    EXPECT_EQ(ran, (std::vector<std::string>{"RestoreDownloadDataOperation"})) << "the restore step alone";

    ran.clear();
    installResult = FinishDownloadResultFailedPermanently;
    Ref<Download> book = download(VSDownloadKindEBook);
    Outcome failed = finish(add({book})[0]);
    EXPECT_EQ(ran, (std::vector<std::string>{"InstallDownloadOperation"}));
    ASSERT_TRUE(failed.response);
    EXPECT_EQ(failed.response->result(), FinishDownloadResultFailedPermanently);
}

TEST_F(FinishDownloadOperationTest, AStopDuringAStepGivesTheStopsResult) {
    duringInstall = [this] { stopping->stopWithFinishResult(FinishDownloadResultDownloadRemoved); };
    Outcome stopped = finish(add({download(VSDownloadKindEBook)})[0]);
    ASSERT_TRUE(stopped.response);
    EXPECT_EQ(stopped.response->result(), FinishDownloadResultDownloadRemoved);
}

TEST_F(FinishDownloadOperationTest, AHandlerThatWantsAPhaseStopsTheChainThereUnlessItGaveThePhaseBack) {
    Ref<VSWyreChannel> kept, out;
    Ref<VSWyreChannel> input = VSWyreChannel::makeWithEndpoint(VSWyreChannel::makeEndpointPair(&kept).get());
    Ref<DownloadHandlerClient> handler = DownloadHandlerClient::initWithInputConnection(input.get());
    handler->setHandlerIdentifier(77);
    handler->setDownloadPhasesToIgnore(DownloadHandlerClient::PhaseSet{std::string(VSDownloadPhaseProcessing)});
    DownloadHandlerManager::handlerManager()->addDownloadHandler(handler);
    Ref<Download> d = download(VSDownloadKindSoftwareApplication, {{"is_restore", 1}, {"handler_id", 77}, {"client_id", "com.orivane.reader"}});
    int64_t id = add({d})[0];
    database->modifyUsingTransactionBlock([&](DownloadsTransaction* t) {
        return DownloadEntity::initWithPersistentID_inDatabase(id, t->database())->setValue_forProperty(1, "download_state.has_restore_data");
    });
    Outcome handed = finish(id);
    EXPECT_TRUE(ran.empty()) << "the handler takes the data restore";
    ASSERT_TRUE(handed.response);
    EXPECT_EQ(handed.response->result(), FinishDownloadResultUsingHandler);
    auto session = obCast<DownloadHandlerSession>(Ref<OBObject>(handed.response->downloadHandlerSession()));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->activeHandlerIdentifier(), 77);
    DownloadHandlerManager::handlerManager()->closeUnstartedSessionWithID(session->sessionID());

    // Given back: the data restore runs here; the install is offered again and taken.
    Outcome released = finish(id, std::string(VSDownloadPhaseDataRestore), std::string(VSDownloadPhaseDataRestore));
    EXPECT_EQ(ran, (std::vector<std::string>{"RestoreDownloadDataOperation"}));
    ASSERT_TRUE(released.response);
    EXPECT_EQ(released.response->result(), FinishDownloadResultUsingHandler);
    auto again = obCast<DownloadHandlerSession>(Ref<OBObject>(released.response->downloadHandlerSession()));
    ASSERT_TRUE(again);
    DownloadHandlerManager::handlerManager()->closeUnstartedSessionWithID(again->sessionID());

    ran.clear();
    Outcome both = finish(id, std::string(VSDownloadPhaseInstalling), std::string(VSDownloadPhaseInstalling));
    EXPECT_EQ(ran, (std::vector<std::string>{"InstallDownloadOperation"})) << "both phases given: installed here";
    ASSERT_TRUE(both.response);
    EXPECT_EQ(both.response->result(), FinishDownloadResultSuccess);
    kept->cancel();
    input->cancel();
}

TEST(FinishDownloadStepOperation, AFileMovedOntoAnExistingNameTakesTheNextNumberedNameOrReplacesIt) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.path() + "/Documents";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Book.pdf") << "first";
    std::ofstream(folder + "/Book-1.pdf") << "second";
    auto incoming = [&](const char* text) {
        std::string path = root.path() + "/incoming.pdf";
        std::ofstream(path) << text;
        return path;
    };
    std::string path = folder + "/Book.pdf";
    Ref<OBError> error;
    ASSERT_TRUE(FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(incoming("third"), &path, 1, &error));
    EXPECT_EQ(path, folder + "/Book-2.pdf");
    path = folder + "/Book.pdf";
    ASSERT_TRUE(FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(incoming("new"), &path, 0, &error));
    EXPECT_EQ(path, folder + "/Book.pdf");
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "new") << "another behaviour replaces it";
    path = root.path() + "/deep/er/New.pdf";
    ASSERT_TRUE(FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(incoming("x"), &path, 1, &error)) << "its folder is made";
}
