/*
 * Asks the context for its trait collection by selector and lets that collection decide whether it
 * contains the predicate's own. The context is examined in two steps, first for the protocol and
 * then for the getter, before the message is sent.
 */
#include "app/mediacore/configuration/VXTraitCollectionConfigurationPredicate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXTraitCollection.h"

OB_REGISTERS(VXTraitCollectionConfigurationPredicate);

Ref<VXTraitCollectionConfigurationPredicate> VXTraitCollectionConfigurationPredicate::predicateWithTraitCollection(
    UXTraitCollection* traitCollection) {
    Ref<VXTraitCollectionConfigurationPredicate> p = adopt(new VXTraitCollectionConfigurationPredicate());
    p->_traitCollection = traitCollection;
    return p;
}

bool VXTraitCollectionConfigurationPredicate::evaluateWithContext(OBObject* context) {
    // Conformance only decides whether a report is made. If the report returns, evaluation carries
    // on, and the result depends on the getter and the traits it gives.
    if (!obConformsToProtocol(context, VXTraitEnvironmentProtocolName))
        OBAssertionHandler::report({"-[VXTraitCollectionConfigurationPredicate evaluateWithContext:]", __FILE__, __LINE__,
                                    obStringWithFormat("{%@} does not conform to {%@}", context,
                                                       VXTraitEnvironmentProtocolName)});
    // A context without traits contains none.
    static const OBSel traitCollection = obSel("traitCollection");
    // This test must come before the send, since conforming to the protocol isn't taken as proof
    // that the getter exists.
    if (!obRespondsToSelector(context, traitCollection)) return false;
    Ref<UXTraitCollection> own = obSend<Ref<UXTraitCollection>>(context, traitCollection);
    // A null collection from the context gives false before any call is made on it.
    return own && own->containsTraitsInCollection(_traitCollection.get());
}

void VXTraitCollectionConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXTraitCollectionConfigurationPredicate, VXConfigurationPredicate>("VXTraitCollectionConfigurationPredicate")
        .exposed("traitCollection", &VXTraitCollectionConfigurationPredicate::traitCollection)
        .classMethod("predicateWithTraitCollection:",
                     &VXTraitCollectionConfigurationPredicate::predicateWithTraitCollection);
}
