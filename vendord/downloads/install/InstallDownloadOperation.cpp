#include "vendord/downloads/install/InstallDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/downloads/install/InstallDocumentDownloadOperation.h"
#include "vendord/downloads/install/InstallMediaDownloadOperation.h"

OB_REGISTERS(InstallDownloadOperation);

Ref<InstallDownloadOperation> InstallDownloadOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<InstallDownloadOperation> step = adopt(new InstallDownloadOperation());
    step->setDownload(download);
    return step;
}

InstallDownloadOperation::~InstallDownloadOperation() = default;

Ref<FinishDownloadStepOperation> InstallDownloadOperation::newInstallOperationForDownload(FinishDownloadMemoryEntity* download) {
    if (!download) return nullptr;
    std::string kind = download->downloadKind();
    if (VSDownloadKindIsMediaKind(kind) || VSDownloadKindIsPodcastKind(kind)) return InstallMediaDownloadOperation::initWithDownload(download);
    if (VSDownloadKindIsSoftwareKind(kind) || VSDownloadKindIsEBookKind(kind) || VSDownloadKindIsToneKind(kind) || kind == VSDownloadKindInAppContent)
        return nullptr;
    return InstallDocumentDownloadOperation::initWithDownload(download);
}

void InstallDownloadOperation::run() {
    Ref<FinishDownloadStepOperation> installer = newInstallOperationForDownload(download());
    if (!installer) {
        VSDebugLog(2, "InstallDownloadOperation: No installer here for download: %lld of kind: %@", (long long)(download() ? download()->databaseID() : 0),
                   download() ? download()->downloadKind() : std::string());
        FinishDownloadStepOperation::run();
        return;
    }
    Ref<FinishDownloadResponse> answer;
    installer->setOutputBlock([&answer](FinishDownloadResponse* response) { answer = response; });
    runSubOperation(installer.get(), nullptr);
    if (!answer) {
        answer = FinishDownloadResponse::make();
        answer->setDownloadIdentifier(download()->databaseID());
        answer->setError(installer->error());
    }
    finishWithDownloadResponse(answer.get());
}

void InstallDownloadOperation::obRegister(OBRegistry& r) {
    r.def<InstallDownloadOperation, FinishDownloadStepOperation>("InstallDownloadOperation")
        .classMethod("initWithDownload:", &InstallDownloadOperation::initWithDownload);
}
