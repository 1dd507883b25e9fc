/*
 * Describes to the runtime the messages a generic helper forwards to its plug-in, five of them
 * required and three optional. Each takes the calling helper as its first argument, so one
 * delegate can serve many helpers.
 */
#include "DXInstanceDelegate.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXInstanceDelegateProtocol);

void obRegisterDXInstanceDelegateProtocol(OBRegistry& r) {
    // The message with options and completion has no URL parameter, unlike the others, so the
    // helper and the options must tell the adopter which book is meant.
    r.protocol("DXInstanceDelegate")
        .required<Ref<OBObject>(OBObject*, OBURL*)>("helper:coverImageForURL:")
        .required<OBValue(OBObject*, const std::string&, OBURL*)>("helper:metadataForKey:forURL:")
        .required<void(OBObject*, OBURL*)>("helper:deletePersistentCacheForURL:")
        .required<void(OBObject*, OBURL*, OBURL*)>("helper:updateCachedURLFrom:to:")
        .required<void(OBObject*, const OBDictionary&, DXViewControllerCompletion)>(
            "helper:viewControllerWithOptions:completion:")
        .optional<void(OBObject*, const OBValue&, const std::string&, OBURL*)>("helper:setMetadata:forKey:forURL:")
        .optional<Ref<OBObject>(OBObject*, OBURL*)>("helper:annotationProviderForURL:")
        .optional<Ref<OBObject>(OBObject*, OBURL*, Ref<OBError>*)>("helper:viewControllerForURL:error:");
}
