/*
 * Passes registrations on to a configuration, filing each value under the adder's predicate. The
 * typed adds box their value and end in addObject_forKey, which checks the lock and forwards to
 * the store. addWithPredicate_adder nests: it ANDs the two predicates, makes a second adder for
 * the same store and swaps the locks around the block, so that the innermost adder is the one that
 * accepts values.
 */
#include "app/mediacore/configuration/VXConfigurationAdder.h"

#include "app/mediacore/configuration/OBValue+VXConfigurationExtensions.h"
#include "app/mediacore/configuration/VXCompoundConfigurationPredicate.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXConfigurationAdder);

Ref<VXConfigurationAdder> VXConfigurationAdder::make() { return adopt(new VXConfigurationAdder()); }

VXConfigurationAdder::VXConfigurationAdder() = default;
VXConfigurationAdder::~VXConfigurationAdder() = default;

Ref<VXConfigurationAdder> VXConfigurationAdder::makeWithConfiguration_predicate(VXConfiguration* configuration,
                                                                                VXConfigurationPredicate* predicate) {
    Ref<VXConfigurationAdder> adder = make();
    adder->initWithConfiguration_predicate(configuration, predicate);
    return adder;
}

void VXConfigurationAdder::initWithConfiguration_predicate(VXConfiguration* configuration,
                                                           VXConfigurationPredicate* predicate) {
    _configuration = configuration;
    _predicate = predicate;
    _addProhibited = false;
}

void VXConfigurationAdder::raiseWhenProhibited(const char* reason) const {
    if (_addProhibited) throw OBException(VXConfigurationWrongAdderCalledError, reason);
}

void VXConfigurationAdder::addObject_forKey(OBValue object, std::string_view key) {
    raiseWhenProhibited("For a given adder block, only the adder passed into that block can be used");
    // The store is held weakly; once it is gone the value is dropped without an error.
    if (Ref<VXConfiguration> configuration = _configuration.lock())
        configuration->addValue_predicate_forKey(std::move(object), _predicate.get(), key);
}

void VXConfigurationAdder::addFloat_forKey(GFFloat value, std::string_view key) { addObject_forKey(double(value), key); }
void VXConfigurationAdder::addBool_forKey(bool value, std::string_view key) { addObject_forKey(value, key); }
void VXConfigurationAdder::addInteger_forKey(int64_t value, std::string_view key) { addObject_forKey(value, key); }
void VXConfigurationAdder::addPoint_forKey(GFPoint value, std::string_view key) { addObject_forKey(obBox(value), key); }
void VXConfigurationAdder::addSize_forKey(GFSize value, std::string_view key) { addObject_forKey(obBox(value), key); }
void VXConfigurationAdder::addRect_forKey(GFRect value, std::string_view key) { addObject_forKey(obBox(value), key); }
void VXConfigurationAdder::addEdgeInsets_forKey(GFEdgeInsets value, std::string_view key) {
    // Insets have their own boxing function; edgeInsetsForKey_context reads them back with
    // uiEdgeInsetsValue, so the two must agree on the format.
    addObject_forKey(valueWithUXEdgeInsets(value), key);
}
void VXConfigurationAdder::addString_forKey(std::string value, std::string_view key) {
    addObject_forKey(std::move(value), key);
}

void VXConfigurationAdder::addWithPredicate_adder(VXConfigurationPredicate* predicate,
                                                  const VXConfigurationAdderBlock& block) {
    raiseWhenProhibited("For a given adder block, only the adder passed into that block can be used");
    // The outer predicate comes first, so the inner one is evaluated only when the outer holds.
    // With scores of 2 and 3 the AND scores 5 and beats a value filed directly under the outer
    // predicate at 2. A null predicate gives an AND that never holds.
    Ref<VXConfigurationPredicate> both =
        VXCompoundConfigurationPredicate::andPredicateWithSubpredicates({_predicate, Ref<VXConfigurationPredicate>(predicate)});
    // The nested adder is of the receiver's class, so a subclass's adds reach nested blocks too.
    Ref<VXConfigurationAdder> nested = obCast<VXConfigurationAdder>(obClass()->makeInstance());
    if (!nested) nested = make();
    // The temporary from lock() lives until the call returns, long enough for the nested adder to
    // take its own weak reference.
    nested->initWithConfiguration_predicate(_configuration.lock().get(), both.get());
    // While the nested block runs, an add through a captured outer adder raises; it would
    // otherwise be filed without the inner predicate.
    _addProhibited = true;
    nested->_addProhibited = false;
    if (block) block(nested.get());
    nested->_addProhibited = true;
    _addProhibited = false;
}

void VXConfigurationAdder::obRegister(OBRegistry& r) {
    r.def<VXConfigurationAdder, OBObject>("VXConfigurationAdder")
        .exposed("initWithConfiguration:predicate:", &VXConfigurationAdder::initWithConfiguration_predicate)
        .exposed("predicate", &VXConfigurationAdder::predicate)
        .exposed("addWithPredicate:adder:", &VXConfigurationAdder::addWithPredicate_adder);
}
