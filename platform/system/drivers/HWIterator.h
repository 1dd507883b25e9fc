#pragma once
// The services a look-up or a notification yields, taken one by one.

#include "platform/core/OBObject.h"

#include <vector>

class HWService;
class OBRegistry;

class HWIterator : public OBObject {
public:
    static Ref<HWIterator> make(std::vector<Ref<HWService>> services);
    // Null after the last.
    Ref<HWService> next();

    static void obRegister(OBRegistry&);

private:
    explicit HWIterator(std::vector<Ref<HWService>> services) : _services(std::move(services)) {}
    std::vector<Ref<HWService>> _services;
    size_t _at = 0;
};
