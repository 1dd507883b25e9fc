#pragma once
// What the sync manager passes on to the app around it: the processors'
// questions (sync switches, where merges run), the end of each transaction and
// the user's turning sync off after a refused account question.

#include "app/library/cloudsync/FLCloudSyncProcessorDelegate.h"

class VXCloudSyncTransaction;

class FLCloudSyncProcessorHelper : public FLCloudSyncProcessorDelegate {
public:
    // "processor:transactionDidFinish:"
    virtual void processor_transactionDidFinish(FLCloudSyncProcessor* processor, VXCloudSyncTransaction* transaction) = 0;
    // "processor:changedSyncingEnabled:"
    virtual void processor_changedSyncingEnabled(FLCloudSyncProcessor* processor, bool enabled) = 0;
};
