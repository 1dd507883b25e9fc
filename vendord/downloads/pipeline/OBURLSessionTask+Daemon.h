#pragma once
// What the daemon keeps on a URL session task: why the pipeline cancelled it
// (1 failed, 2 stopped, 3 restart; 0 when it did not) with the error that
// explains it, and the data consumer its body goes to. Kept on the task
// itself, so the values go with the task.

#include <cstdint>

class DownloadDataConsumer;
class OBError;
class OBURLSessionTask;
template <class T> class Ref;

enum DownloadTaskCancelReason : int64_t {
    DownloadTaskCancelReasonNone = 0,
    DownloadTaskCancelReasonFailed = 1,
    DownloadTaskCancelReasonStopped = 2,
    DownloadTaskCancelReasonRestart = 3,
};

// Stores the error, then the reason, then cancels the task.
void OBURLSessionTask_cancelWithMelodexStoreReason_error(OBURLSessionTask* task, int64_t reason, OBError* error);
Ref<OBError> OBURLSessionTask_MelodexStoreCancelError(const OBURLSessionTask* task);
int64_t OBURLSessionTask_MelodexStoreCancelReason(const OBURLSessionTask* task);
Ref<DownloadDataConsumer> OBURLSessionTask_MelodexStoreDataConsumer(const OBURLSessionTask* task);
// None removes it.
void OBURLSessionTask_setMelodexStoreDataConsumer(OBURLSessionTask* task, DownloadDataConsumer* consumer);
