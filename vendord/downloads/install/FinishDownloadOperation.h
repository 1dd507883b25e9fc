#pragma once
// Finishes a transferred download: its steps (restoring an application's data,
// installing) run one after another, each in its own phase and each offered
// first to a client's download handler. A handler that takes a phase stops the
// operation there with "using handler" (5); the pipeline queues a new one when
// the handler is done or gives the phase back.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DownloadsDatabase;
class DownloadsSession;
class FinishDownloadMemoryEntity;
class FinishDownloadResponse;
class OBRegistry;
class VSOperationProgress;

class FinishDownloadOperation : public VIOperation, public FinishDownloadStepDelegate {
public:
    using OutputBlock = std::function<void(FinishDownloadOperation*, FinishDownloadResponse*)>;
    using ProgressBlock = std::function<void(FinishDownloadOperation*, VSOperationProgress*)>;
    // Makes a step of a class ("RestoreDownloadDataOperation", "InstallDownloadOperation"); none when there is
    // no such step in the program. By default the class is found by name and made with "initWithDownload:".
    using StepFactory = std::function<Ref<FinishDownloadStepOperation>(std::string_view className, FinishDownloadMemoryEntity* download)>;
    static void setStepFactory(StepFactory factory);

    static Ref<FinishDownloadOperation> initWithDownloadIdentifier_databaseSession(int64_t downloadID, DownloadsSession* session);
    ~FinishDownloadOperation() override;

    int64_t downloadIdentifier() const;
    FinishDownloadMemoryEntity* download() const noexcept { return _download.get(); }
    std::optional<std::string> initialDownloadPhase() const;
    void setInitialDownloadPhase(std::optional<std::string> phase);
    std::optional<std::string> handlerReleasedDownloadPhase() const;
    void setHandlerReleasedDownloadPhase(std::optional<std::string> phase);
    void setOutputBlock(OutputBlock block);
    // The delegate's "operation:updatedProgress:".
    void setProgressBlock(ProgressBlock block);
    void stopWithFinishResult(int64_t result);

    void operation_updatedProgress(OBObject* step, VSOperationProgress* progress) override;

    // The finish phases in their order; the position of a phase, none for another.
    static const std::vector<std::string>& finishPhases();
    static std::optional<size_t> positionOfPhase(const std::optional<std::string>& phase);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FinishDownloadOperation();
    struct Step {
        Ref<FinishDownloadStepOperation> operation;
        std::string label;
    };
    std::vector<Step> _stepOperations();
    Ref<OBObject> _openHandlerSessionForPhase(const std::string& phase, int64_t* assetID);
    void _setPhase(const std::string& phase);
    void _sendProgressToDelegate(VSOperationProgress* progress);

    Ref<FinishDownloadMemoryEntity> _download;
    Ref<DownloadsDatabase> _database;
    mutable std::mutex _fieldsLock;
    std::optional<std::string> _initialPhase, _releasedPhase;
    OutputBlock _outputBlock;
    ProgressBlock _progressBlock;
    int64_t _stopResult = -1;
    Ref<VSOperationProgress> _progress;
};
