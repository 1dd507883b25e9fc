/*
 * Chooses an installer class from the download's kind, creates it by name, runs it inside this
 * step and passes its response on as this step's own. While the installer runs, this step is its
 * delegate, so progress travels from the installer through here to whoever watches this step. A
 * missing installer and one that gives no answer are both turned into a response, so run ends in a
 * single finishing call.
 */
#include "vendord/downloads/install/InstallDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"

OB_REGISTERS(InstallDownloadOperation);

namespace {

constexpr const char* kClassName = "InstallDownloadOperation";
// A document aimed at this application is installed as a book, although its kind is not a book
// kind.
constexpr std::string_view kBookAppIdentifier = "com.orivane.Folians";

}  // namespace

Ref<InstallDownloadOperation> InstallDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallDownloadOperation> step = adopt(new InstallDownloadOperation());
    step->setDownload(download);
    return step;
}

InstallDownloadOperation::~InstallDownloadOperation() = default;

// The order is the rule: the kind is tested first, and the target application counts only for a
// download that matched no earlier kind. A song aimed at the book application still gets the media
// installer. A null download is treated as one with an empty kind.
std::string_view InstallDownloadOperation::installerClassNameForDownload(const FinishDownloadMemoryEntity* download) {
    std::string kind = download ? download->downloadKind() : std::string();
    if (VSDownloadKindIsSoftwareKind(kind)) return "InstallSoftwareDownloadOperation";
    if (VSDownloadKindIsMediaKind(kind) || VSDownloadKindIsPodcastKind(kind)) return "InstallMediaDownloadOperation";
    if (VSDownloadKindIsEBookKind(kind)) return "InstallEBookDownloadOperation";
    if (VSDownloadKindIsToneKind(kind)) return "InstallToneOperation";
    if (kind == VSDownloadKindInAppContent) return "InstallMicroPaymentDownloadOperation";
    if (download && download->documentTargetIdentifier() == kBookAppIdentifier) return "InstallEBookDownloadOperation";
    return "InstallDocumentDownloadOperation";
}

// The class is looked up by its name at run time, so an installer that was never registered gives
// no object here, which run reports as an error.
Ref<FinishDownloadStepOperation> InstallDownloadOperation::newInstallOperationForDownload(FinishDownloadMemoryEntity* download) {
    if (!download) return nullptr;
    return newStepWithClassName_download(installerClassNameForDownload(download), download);
}

// Brings this step's own progress up to date first and then tells the outer delegate, naming this
// step as the sender. The delegate gets a copy, so it does not hold the object the installer goes
// on changing.
void InstallDownloadOperation::operation_updatedProgress(OBObject*, VSOperationProgress* reported) {
    VSOperationProgress* own = progress();
    if (!own || !reported) return;
    own->setMaxValue(reported->maxValue());
    own->setCurrentValue(reported->currentValue());
    Ref<VSOperationProgress> copy = reported->copy();
    if (FinishDownloadStepDelegate* next = delegate()) next->operation_updatedProgress(this, copy.get());
}

void InstallDownloadOperation::run() {
    FinishDownloadMemoryEntity* d = download();
    long long id = d ? (long long)d->databaseID() : 0;
    Ref<FinishDownloadStepOperation> installer = newInstallOperationForDownload(d);
    Ref<FinishDownloadResponse> answer;
    if (installer) {
        VSDebugLog(2, "%@: Running install for download: %lld using operation: %@", kClassName, id, obClassNameOf(installer.get()));
        // The block writes to a local variable of run by reference. It must be called before
        // runSubOperation returns: answer is read right after, and the variable is gone once run
        // ends.
        installer->setOutputBlock([&answer](FinishDownloadResponse* response) { answer = response; });
        installer->setDelegate(this);
        runSubOperation(installer.get(), nullptr);
        // The installer's link back to this step ends with the run, so a late progress report from
        // it no longer arrives here.
        installer->setDelegate(nullptr);
    } else {
        VSDebugLog(1, "%@: No installer for download: %lld", kClassName, id);
        answer = FinishDownloadResponse::make();
        // The message names the class that was looked for, which tells an unregistered installer
        // from a wrongly chosen one.
        answer->setError(VSError(10, "No installer of this kind is part of the program: " + std::string(installerClassNameForDownload(d))));
        if (d) {
            answer->setDownloadIdentifier(d->databaseID());
            if (d->mediaAsset()) answer->setMediaAssetIdentifier(d->mediaAsset()->databaseID());
            // An installer would have filled in these identifiers. Without one they are set here,
            // so that the failure can still be matched to its download.
            answer->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(d->transactionID(), d->databaseID()));
        }
    }
    // An installer that ended without answering counts as a failure without error.
    if (!answer) {
        answer = FinishDownloadResponse::make();
        if (d) answer->setDownloadIdentifier(d->databaseID());
    }
    finishWithDownloadResponse(answer.get());
}

void InstallDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallDownloadOperation, FinishDownloadStepOperation>("InstallDownloadOperation")
        .classMethod("initWithDownload:", &InstallDownloadOperation::initWithDownload);
}
