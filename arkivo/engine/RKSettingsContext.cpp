/*
 * Creates, copies and registers the settings object of a run. A new context gets its own wrapper
 * over the safe-harbour folder and a table of the system domains. A copy begins as such a new
 * object and then takes over the receiver's values, so what is not assigned there stays as
 * construction left it.
 */
#include "arkivo/engine/RKSettingsContext.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKAppManager.h"
#include "platform/frameworks/rekeep/RKDomain.h"

RKSettingsContext::RKSettingsContext()
    : _setterling(RKSetterling::initWithSafeHarborDir(std::string(kRKSafeHarborDir))),
      _domainsByName(RKDomain::systemDomainsByName()) {}

void RKSettingsContext::setSetterling(Ref<RKSetterling> setterling) { _setterling = std::move(setterling); }

Ref<RKSettingsContext> RKSettingsContext::defaultSettingsContext() { return adopt(new RKSettingsContext); }

Ref<RKSettingsContext> RKSettingsContext::copy() const {
    // Made through the runtime class, so copying a subclass object gives that subclass; the
    // wrapper and domain table it was built with are replaced next.
    Ref<RKSettingsContext> c = obCast<RKSettingsContext>(obClass()->makeInstance());
    c->_setterling = _setterling;
    c->_domainsByName = _domainsByName;  // a dictionary of its own holding the same domains
    c->_restoreDir = _restoreDir;
    c->_incompleteRestoreDir = _incompleteRestoreDir;
    c->_safeHarborExpiration = _safeHarborExpiration;
    c->_shouldPreserveSettings = _shouldPreserveSettings;
    return c;
}

OB_REGISTERS(RKSettingsContext);

void RKSettingsContext::obRegister(OBRegistry& r) {
    r.def<RKSettingsContext, OBObject>("RKSettingsContext")
        .factory([] { return Ref<OBObject>(RKSettingsContext::defaultSettingsContext()); })
        .exposed("setterling", &RKSettingsContext::setterling)
        .exposed("shouldPreserveSettings", &RKSettingsContext::shouldPreserveSettings)
        .exposed("safeHarborExpiration", &RKSettingsContext::safeHarborExpiration);
}
