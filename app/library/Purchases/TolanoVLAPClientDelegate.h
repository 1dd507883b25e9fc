#pragma once
// What the purchase-history client tells its delegate (the purchases data
// sources' proxy): the store account changed and the cache went with it.

class TolanoVLAPClient;

class TolanoVLAPClientDelegate {
public:
    virtual ~TolanoVLAPClientDelegate() = default;
    // "clientDetectedStoreChange:"
    virtual void clientDetectedStoreChange(TolanoVLAPClient* client) = 0;
};
