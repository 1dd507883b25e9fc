#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(PurchaseDownloadsTransaction);

Ref<PurchaseDownloadsTransaction> PurchaseDownloadsTransaction::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<PurchaseDownloadsTransaction> transaction = adopt(new PurchaseDownloadsTransaction());
    transaction->setUpWithSessionDescriptor(descriptor);
    return transaction;
}

void PurchaseDownloadsTransaction::obRegister(OBRegistry& r) {
    r.def<PurchaseDownloadsTransaction, DownloadsTransaction>("PurchaseDownloadsTransaction");
}
