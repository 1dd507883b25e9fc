#include "vendord/downloads/install/FinishDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <cfloat>

OB_REGISTERS(FinishDownloadOperation);

namespace {

constexpr const char* kClassName = "FinishDownloadOperation";
constexpr int64_t kProgressMaximum = 1000000;

Ref<FinishDownloadStepOperation> stepByName(std::string_view className, FinishDownloadMemoryEntity* download) {
    return FinishDownloadStepOperation::newStepWithClassName_download(className, download);
}

std::mutex gFactoryLock;
FinishDownloadOperation::StepFactory& factory() {
    static FinishDownloadOperation::StepFactory made = stepByName;
    return made;
}

// The controller above is reached by name: the one that tells clients of a download's new properties.
void notifyClientsOfPhase(const std::string& phase, int64_t downloadID, const std::string& kind) {
    OBClass* controllerClass = obClassNamed("DownloadController");
    if (!controllerClass || !obRespondsToSelector(controllerClass, obSel("controller"))) return;
    Ref<OBObject> controller = obSendBoxed(controllerClass, obSel("controller")).object();
    OBSel notify = obSel("notifyClientsOfPropertyChanges:forDownloadID:downloadKind:");
    if (controller && obRespondsToSelector(controller.get(), notify))
        obSendBoxed(controller.get(), notify, {OBValue(OBDictionary{{std::string(VSDownloadPropertyDownloadPhase), phase}}), downloadID, kind});
}

}  // namespace

void FinishDownloadOperation::setStepFactory(StepFactory made) {
    std::lock_guard guard(gFactoryLock);
    factory() = made ? std::move(made) : StepFactory(stepByName);
}

const std::vector<std::string>& FinishDownloadOperation::finishPhases() {
    static const std::vector<std::string> phases{std::string(VSDownloadPhaseProcessing), std::string(VSDownloadPhaseDataRestore),
                                                 std::string(VSDownloadPhaseInstalling)};
    return phases;
}

std::optional<size_t> FinishDownloadOperation::positionOfPhase(const std::optional<std::string>& phase) {
    if (!phase) return std::nullopt;
    const auto& phases = finishPhases();
    for (size_t i = 0; i < phases.size(); ++i)
        if (phases[i] == *phase) return i;
    return std::nullopt;
}

Ref<FinishDownloadOperation> FinishDownloadOperation::initWithDownloadIdentifier_databaseSession(int64_t downloadID, DownloadsSession* session) {
    Ref<FinishDownloadOperation> operation = adopt(new FinishDownloadOperation());
    if (!session) return operation;
    Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
    operation->_download = FinishDownloadMemoryEntity::initWithDatabaseEntity_properties(row.get(), FinishDownloadMemoryEntity::defaultProperties());
    operation->_download->setDatabaseID(downloadID);
    operation->_download->loadAssetsUsingSession(session);
    operation->_download->setStoreMetadata(row->copyStoreDownloadMetadata());
    operation->_database = DownloadsDatabase::downloadsDatabaseForDatabase(session->database());
    return operation;
}

FinishDownloadOperation::FinishDownloadOperation() = default;
FinishDownloadOperation::~FinishDownloadOperation() = default;

int64_t FinishDownloadOperation::downloadIdentifier() const { return _download ? _download->databaseID() : 0; }

std::optional<std::string> FinishDownloadOperation::initialDownloadPhase() const {
    std::lock_guard guard(_fieldsLock);
    return _initialPhase;
}

void FinishDownloadOperation::setInitialDownloadPhase(std::optional<std::string> phase) {
    std::lock_guard guard(_fieldsLock);
    _initialPhase = std::move(phase);
}

std::optional<std::string> FinishDownloadOperation::handlerReleasedDownloadPhase() const {
    std::lock_guard guard(_fieldsLock);
    return _releasedPhase;
}

void FinishDownloadOperation::setHandlerReleasedDownloadPhase(std::optional<std::string> phase) {
    std::lock_guard guard(_fieldsLock);
    _releasedPhase = std::move(phase);
}

void FinishDownloadOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_fieldsLock);
    _outputBlock = std::move(block);
}

void FinishDownloadOperation::setProgressBlock(ProgressBlock block) {
    std::lock_guard guard(_fieldsLock);
    _progressBlock = std::move(block);
}

void FinishDownloadOperation::stopWithFinishResult(int64_t result) {
    {
        std::lock_guard guard(_fieldsLock);
        _stopResult = result;
    }
    cancel();
}

std::vector<FinishDownloadOperation::Step> FinishDownloadOperation::_stepOperations() {
    StepFactory made;
    {
        std::lock_guard guard(gFactoryLock);
        made = factory();
    }
    std::vector<Step> steps;
    Ref<FinishDownloadStepOperation> restore;
    if (_download->isRestoreDownload() && _download->hasRestoreData() && VSDownloadKindIsSoftwareKind(_download->downloadKind()))
        if ((restore = made("RestoreDownloadDataOperation", _download.get()))) restore->setDownloadPhase(std::string(VSDownloadPhaseDataRestore));
    if (_download->restoreState() == 1) {
        if (restore) {
            restore->setProgressFraction(1);
            steps.push_back({restore, "Restore Data Hard Fail"});
        }
    } else {
        if (restore) steps.push_back({restore, "Restore Data"});
        if (Ref<FinishDownloadStepOperation> install = made("InstallDownloadOperation", _download.get())) {
            install->setDownloadPhase(std::string(VSDownloadPhaseInstalling));
            steps.push_back({install, "Install"});
        }
        if (!steps.empty()) steps.front().operation->setProgressFraction(1);
    }
    std::string labels;
    for (const auto& step : steps) labels += (labels.empty() ? "" : ", ") + step.label;
    VSDebugLog(1, "[ApplicationWorkspace] Installing download: %lld with step(s): %@", (long long)downloadIdentifier(), labels);
    return steps;
}

Ref<OBObject> FinishDownloadOperation::_openHandlerSessionForPhase(const std::string& phase, int64_t* assetID) {
    FinishDownloadAssetMemoryEntity* media = _download->mediaAsset();
    *assetID = media ? media->databaseID() : 0;
    OBClass* managerClass = obClassNamed("DownloadHandlerManager");
    if (!managerClass || !obRespondsToSelector(managerClass, obSel("handlerManager"))) return nullptr;
    Ref<OBObject> manager = obSendBoxed(managerClass, obSel("handlerManager")).object();
    OBSel open = obSel("openSessionWithPropertyValues:");
    if (!manager || !obRespondsToSelector(manager.get(), open)) return nullptr;
    OBDictionary values{{"clientIdentifier", _download->clientIdentifier()},
                        {"handlerIdentifier", _download->handlerIdentifier().longLongValue()},
                        {"downloadIdentifier", downloadIdentifier()},
                        {"assetIdentifier", *assetID},
                        {"downloadPhase", phase}};
    return obSendBoxed(manager.get(), open, {OBValue(std::move(values))}).object();
}

void FinishDownloadOperation::_setPhase(const std::string& phase) {
    int64_t id = downloadIdentifier();
    std::string kind = _download->downloadKind();
    if (!_database) return;
    _database->modifyAsyncUsingTransactionBlock([id, phase, kind](DownloadsTransaction* transaction) {
        bool set = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())->setValue_forProperty(phase, "download_state.phase");
        notifyClientsOfPhase(phase, id, kind);
        return set;
    });
}

void FinishDownloadOperation::_sendProgressToDelegate(VSOperationProgress* progress) {
    ProgressBlock block;
    {
        std::lock_guard guard(_fieldsLock);
        block = _progressBlock;
    }
    if (block) block(this, progress);
}

void FinishDownloadOperation::operation_updatedProgress(OBObject* step, VSOperationProgress* stepProgress) {
    auto* operation = dynamic_cast<FinishDownloadStepOperation*>(step);
    if (!operation || !stepProgress || !_progress || stepProgress->maxValue() <= 0) return;
    double fraction = operation->progressFraction();
    if (fraction <= DBL_EPSILON) return;
    Ref<VSOperationProgress> copy = _progress->copy();
    copy->setCurrentValue(_progress->currentValue() +
                          int64_t(fraction * (double(stepProgress->currentValue()) / double(stepProgress->maxValue())) * double(_progress->maxValue())));
    _sendProgressToDelegate(copy.get());
}

void FinishDownloadOperation::run() {
    Ref<FinishDownloadResponse> response;
    if (_download) {
        int64_t id = downloadIdentifier();
        std::vector<Step> steps = _stepOperations();
        Ref<DownloadHandle> handle = DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(_download->transactionID(), id);
        _progress = VSOperationProgress::initWithCurrentValue_maxValue(0, kProgressMaximum);
        std::optional<size_t> released = positionOfPhase(handlerReleasedDownloadPhase());
        std::optional<std::string> initial = initialDownloadPhase();
        // An initial phase outside the order lies after every step.
        size_t initialPosition = initial ? positionOfPhase(initial).value_or(finishPhases().size()) : 0;
        double total = 0;
        for (const auto& step : steps) {
            std::string phase = step.operation->downloadPhase().value_or("");
            std::optional<size_t> position = positionOfPhase(phase);
            size_t at = position.value_or(finishPhases().size());
            bool skipped = at < initialPosition;
            if (!skipped) {
                if (position != released) {
                    int64_t assetID = 0;
                    if (Ref<OBObject> session = _openHandlerSessionForPhase(phase, &assetID)) {
                        response = FinishDownloadResponse::make();
                        response->setDownloadHandlerSession(session);
                        response->setDownloadIdentifier(id);
                        response->setMediaAssetIdentifier(assetID);
                        response->setResult(FinishDownloadResultUsingHandler);
                        response->setDownloadHandle(handle);
                        break;
                    }
                }
                VSDebugLog(2, "%@: Running download phase: %@ for download: %lld", kClassName, phase, (long long)id);
                _setPhase(phase);
                Ref<FinishDownloadResponse> stepResponse;
                step.operation->setDelegate(this);
                step.operation->setOutputBlock([&stepResponse](FinishDownloadResponse* r) { stepResponse = r; });
                runSubOperation(step.operation.get(), nullptr);
                step.operation->setDelegate(nullptr);
                response = stepResponse;
                if (!response || response->result() != FinishDownloadResultSuccess) break;
                int64_t stop;
                {
                    std::lock_guard guard(_fieldsLock);
                    stop = _stopResult;
                }
                if (isCancelled()) {
                    if (stop != -1) {
                        response = FinishDownloadResponse::make();
                        response->setDownloadIdentifier(id);
                        response->setResult(stop);
                        response->setDownloadHandle(handle);
                    }
                    break;
                }
            }
            double fraction = step.operation->progressFraction();
            if (fraction > DBL_EPSILON) {
                total += fraction;
                _progress->setCurrentValue(int64_t(total * double(_progress->maxValue())));
                _sendProgressToDelegate(_progress.get());
            }
        }
    }
    OutputBlock block;
    {
        std::lock_guard guard(_fieldsLock);
        block = std::exchange(_outputBlock, nullptr);
    }
    if (block) block(this, response.get());
    VSDebugLog(1, "[ApplicationWorkspace] Install complete for download: %lld result: %@", (long long)downloadIdentifier(),
               std::string(FinishDownloadResponse::textForResult(response ? response->result() : FinishDownloadResultFailed)));
    setSuccess(response && response->result() == FinishDownloadResultSuccess);
}

void FinishDownloadOperation::obRegister(OBRegistry& r) {
    r.def<FinishDownloadOperation, VIOperation>("FinishDownloadOperation")
        .exposed("downloadIdentifier", &FinishDownloadOperation::downloadIdentifier)
        .exposed("stopWithFinishResult:", &FinishDownloadOperation::stopWithFinishResult);
}
