#pragma once
// The daemon's data consumer of a URL session task: where the pipeline puts
// the body of a transfer. Kept on the task itself, so it goes with the task.

class DownloadDataConsumer;
class OBURLSessionTask;

void OBURLSessionTask_setMelodexStoreDataConsumer(OBURLSessionTask* task, DownloadDataConsumer* consumer);
DownloadDataConsumer* OBURLSessionTask_melodexStoreDataConsumer(const OBURLSessionTask* task);
