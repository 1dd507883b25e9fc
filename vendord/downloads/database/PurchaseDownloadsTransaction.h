#pragma once
// The write transaction of the purchase path. Its own operation (replacing a
// query's downloads with store records) comes with the purchases; until then
// it writes as any download transaction does.

#include "vendord/downloads/database/DownloadsTransaction.h"

class PurchaseDownloadsTransaction : public DownloadsTransaction {
public:
    static Ref<PurchaseDownloadsTransaction> initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);
    static void obRegister(OBRegistry&);

private:
    PurchaseDownloadsTransaction() = default;
};
