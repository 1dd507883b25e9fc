/*
 * Keeps the registered client in one process-wide atomic pointer. The release store pairs with the
 * acquire load, so whoever sees the pointer also sees what was written before it was registered.
 */
#include "app/library/Purchases/Storage/TolanoVLAPClientServices.h"

#include <atomic>

namespace {
std::atomic<TolanoVLAPClientServices*>& shared() {
    static std::atomic<TolanoVLAPClientServices*> client{nullptr};
    return client;
}
}  // namespace

TolanoVLAPClientServices* TolanoVLAPClientServices::sharedClient() { return shared().load(std::memory_order_acquire); }

void TolanoVLAPClientServices::setSharedClient(TolanoVLAPClientServices* client) {
    shared().store(client, std::memory_order_release);
}
