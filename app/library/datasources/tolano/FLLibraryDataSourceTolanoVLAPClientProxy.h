#pragma once
// The purchase-history client's one delegate: it hands the client's news of a
// store-account change to every purchase-history source, in the order they
// registered. It holds the sources: they live as long as the app.

#include "app/library/Purchases/TolanoVLAPClientDelegate.h"

#include "platform/core/OBObject.h"

#include <mutex>
#include <vector>

class FLLibraryDataSourceTolano;
class OBRegistry;

class FLLibraryDataSourceTolanoVLAPClientProxy : public OBObject, public TolanoVLAPClientDelegate {
public:
    // "sharedproxy": made once.
    static FLLibraryDataSourceTolanoVLAPClientProxy* sharedproxy();

    void registerDataSource(FLLibraryDataSourceTolano* source);
    void unregisterDataSource(FLLibraryDataSourceTolano* source);
    std::vector<Ref<FLLibraryDataSourceTolano>> dataSources() const;

    void clientDetectedStoreChange(TolanoVLAPClient* client) override;

    static void obRegister(OBRegistry&);

private:
    FLLibraryDataSourceTolanoVLAPClientProxy() = default;
    mutable std::mutex _lock;
    std::vector<Ref<FLLibraryDataSourceTolano>> _dataSources;
};
