#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DownloadDataConsumer);

void DownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<DownloadDataConsumer, OBObject>("DownloadDataConsumer")
        .exposed("overrideProgress", &DownloadDataConsumer::overrideProgress)
        .exposed("setOverrideProgress:", &DownloadDataConsumer::setOverrideProgress)
        .exposed("diskUsage", &DownloadDataConsumer::diskUsage)
        .exposed("suspend", &DownloadDataConsumer::suspend);
}
