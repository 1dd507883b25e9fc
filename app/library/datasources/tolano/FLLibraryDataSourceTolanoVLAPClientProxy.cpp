/*
 * Keeps an ordered list of purchase-history sources and passes a store-account change on to them.
 * The list is guarded by one mutex, which is held only while the list is read or edited, not while
 * a source is called.
 */
#include "FLLibraryDataSourceTolanoVLAPClientProxy.h"

#include "FLLibraryDataSourceTolano.h"

#include "app/library/Purchases/TolanoVLAPClient.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(FLLibraryDataSourceTolanoVLAPClientProxy);

FLLibraryDataSourceTolanoVLAPClientProxy* FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy() {
    // Lives for the process: the client may tell it of an account change at any time.
    static FLLibraryDataSourceTolanoVLAPClientProxy* shared = adopt(new FLLibraryDataSourceTolanoVLAPClientProxy()).leak();
    return shared;
}

void FLLibraryDataSourceTolanoVLAPClientProxy::registerDataSource(FLLibraryDataSourceTolano* source) {
    if (!source) return;
    std::lock_guard hold(_lock);
    // Registering the same source twice keeps one entry, so it hears of a change once.
    if (std::none_of(_dataSources.begin(), _dataSources.end(), [source](const auto& s) { return s.get() == source; }))
        _dataSources.emplace_back(source);
}

void FLLibraryDataSourceTolanoVLAPClientProxy::unregisterDataSource(FLLibraryDataSourceTolano* source) {
    // Declared before the guard, so it is destroyed after the unlock; a source whose last
    // reference goes here runs its destructor without the mutex held.
    std::vector<Ref<FLLibraryDataSourceTolano>> leaving;  // released outside the lock
    std::lock_guard hold(_lock);
    // The stable form keeps the remaining sources in registration order, which is the order of
    // notification.
    auto at = std::stable_partition(_dataSources.begin(), _dataSources.end(), [source](const auto& s) { return s.get() != source; });
    leaving.assign(std::make_move_iterator(at), std::make_move_iterator(_dataSources.end()));
    _dataSources.erase(at, _dataSources.end());
}

std::vector<Ref<FLLibraryDataSourceTolano>> FLLibraryDataSourceTolanoVLAPClientProxy::dataSources() const {
    std::lock_guard hold(_lock);
    return _dataSources;
}

void FLLibraryDataSourceTolanoVLAPClientProxy::clientDetectedStoreChange(TolanoVLAPClient* client) {
    // Walks a copy of the list, so a source may register or unregister during its call without
    // deadlock. A source removed meanwhile still gets this change, and the copy keeps it alive for
    // that.
    for (const Ref<FLLibraryDataSourceTolano>& source : dataSources()) source->clientDetectedStoreChange(client);
}

void FLLibraryDataSourceTolanoVLAPClientProxy::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourceTolanoVLAPClientProxy, OBObject>("FLLibraryDataSourceTolanoVLAPClientProxy")
        .factory(nullptr)
        .adopts("TolanoVLAPClientDelegate")
        .exposed("clientDetectedStoreChange:", &FLLibraryDataSourceTolanoVLAPClientProxy::clientDetectedStoreChange);
}
