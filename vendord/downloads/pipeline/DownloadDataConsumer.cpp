/*
 * Gives the answers of a consumer that takes no bytes: consuming and finishing are refused, sizes
 * and progress are zero, and the calls that move or keep a position do nothing. Subclasses
 * override what they support, and registration makes part of the interface reachable by name.
 */
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(DownloadDataConsumer);

// The base consumes nothing: a transfer without a real consumer fails.
bool DownloadDataConsumer::consumeData(const OBData&, Ref<OBError>*) { return false; }
uint64_t DownloadDataConsumer::diskUsage() { return 0; }
bool DownloadDataConsumer::hasConsumedData() { return false; }
// Refuses without writing to the error, so a caller has to go by the returned value and not by
// whether an error was set.
bool DownloadDataConsumer::finish(Ref<OBError>*) { return false; }
double DownloadDataConsumer::percentComplete() { return 0; }
void DownloadDataConsumer::reset() {}
// Zero makes a request start at the first byte, in keeping with a base that has stored nothing.
uint64_t DownloadDataConsumer::resumptionOffset() { return 0; }
void DownloadDataConsumer::suspend() {}
void DownloadDataConsumer::truncate() {}

void DownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<DownloadDataConsumer, OBObject>("DownloadDataConsumer")
        .ivar("_overrideProgress", &DownloadDataConsumer::_overrideProgress)
        .exposed("diskUsage", &DownloadDataConsumer::diskUsage)
        .exposed("hasConsumedData", &DownloadDataConsumer::hasConsumedData)
        .exposed("percentComplete", &DownloadDataConsumer::percentComplete)
        .exposed("reset", &DownloadDataConsumer::reset)
        .exposed("resumptionOffset", &DownloadDataConsumer::resumptionOffset)
        .exposed("suspend", &DownloadDataConsumer::suspend)
        .exposed("truncate", &DownloadDataConsumer::truncate)
        .exposed("overrideProgress", &DownloadDataConsumer::overrideProgress)
        .exposed("setOverrideProgress:", &DownloadDataConsumer::setOverrideProgress);
}
