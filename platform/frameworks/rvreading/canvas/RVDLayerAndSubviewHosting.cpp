/*
 * Registers the two hosting protocols and finds a rep's host by asking the rep itself, then each
 * parent in turn, so the nearest host wins.
 */
#include "RVDLayerAndSubviewHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS_FN(obRegisterLayerAndSubviewHostingProtocols);

void obRegisterLayerAndSubviewHostingProtocols(OBRegistry& r) {
    r.protocol(RVDLayerAndSubviewHostingProtocol);
    r.protocol(RVDRepLayerAndSubviewHostingProviderProtocol);
}

RVDLayerAndSubviewHosting* RVDLayerAndSubviewHostOfRep(RVDRep* rep) {
    if (!rep || !obConformsToProtocol(rep, RVDRepLayerAndSubviewHostingProviderProtocol)) return nullptr;
    // The message returns a plain object, so the cast looks for the hosting interface on it; a
    // null answer or an object without that interface gives null.
    return dynamic_cast<RVDLayerAndSubviewHosting*>(obSend<OBObject*>(rep, OB_SEL("layerAndSubviewHost")));
}

RVDLayerAndSubviewHosting* RVDLayerAndSubviewHostForRep(RVDRep* rep) {
    for (RVDRep* r = rep; r; r = r->parentRep())
        if (RVDLayerAndSubviewHosting* host = RVDLayerAndSubviewHostOfRep(r)) return host;
    return nullptr;
}
