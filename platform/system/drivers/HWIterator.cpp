#include "platform/system/drivers/HWIterator.h"

#include "platform/core/OBRegistry.h"
#include "platform/system/drivers/HWService.h"

OB_REGISTERS(HWIterator);

Ref<HWIterator> HWIterator::make(std::vector<Ref<HWService>> services) {
    return adopt(new HWIterator(std::move(services)));
}

Ref<HWService> HWIterator::next() { return _at < _services.size() ? _services[_at++] : nullptr; }

void HWIterator::obRegister(OBRegistry& r) { r.def<HWIterator, OBObject>("HWIterator").factory({}); }
