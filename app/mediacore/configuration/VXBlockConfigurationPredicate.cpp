/*
 * Lets a caller supply a predicate's condition as a block, which is stored at creation and called
 * with the context at each evaluation.
 */
#include "app/mediacore/configuration/VXBlockConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXBlockConfigurationPredicate);

Ref<VXBlockConfigurationPredicate> VXBlockConfigurationPredicate::predicateWithBlock(std::function<bool(OBObject*)> block) {
    Ref<VXBlockConfigurationPredicate> p = adopt(new VXBlockConfigurationPredicate());
    p->_block = std::move(block);
    return p;
}

// The block is tested first because calling an empty std::function throws; without one the answer
// is false.
bool VXBlockConfigurationPredicate::evaluateWithContext(OBObject* context) { return _block && _block(context); }

void VXBlockConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXBlockConfigurationPredicate, VXConfigurationPredicate>("VXBlockConfigurationPredicate")
        .classMethod("predicateWithBlock:", &VXBlockConfigurationPredicate::predicateWithBlock);
}
