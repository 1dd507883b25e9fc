#include "platform/net/OBURLSessionAssetDownloadTask.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"

OB_REGISTERS(OBURLSessionAssetDownloadTask);

Ref<OBURL> OBURLSessionAssetDownloadTask::URL() const { return originalRequest()->URL(); }

Ref<OBURL> OBURLSessionAssetDownloadTask::destinationURL() const { return OBURL::fileURLWithPath(destinationPath()); }

void OBURLSessionAssetDownloadTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionAssetDownloadTask, OBURLSessionDownloadTask>("OBURLSessionAssetDownloadTask")
        .exposed("URL", &OBURLSessionAssetDownloadTask::URL)
        .exposed("destinationURL", &OBURLSessionAssetDownloadTask::destinationURL)
        .factory({});
}
