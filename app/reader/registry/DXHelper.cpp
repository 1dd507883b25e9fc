/*
 * Describes the DXHelper messages to the runtime by selector, C++ signature and whether an adopter
 * must answer them. The signatures are written out by hand, so a change to a virtual method in the
 * header has to be repeated here.
 */
#include "DXHelper.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXHelperProtocol);

void obRegisterDXHelperProtocol(OBRegistry& r) {
    // The long merge selector comes from the header's constant, so this entry and code that uses
    // the constant cannot drift apart in spelling.
    r.protocol("DXHelper")
        .required<Ref<OBObject>()>("helperCoverImage")
        .required<void(const OBDictionary&, DXViewControllerCompletion)>("helperViewControllerWithOptions:completion:")
        .required<OBValue(const std::string&)>("helperMetadataForKey:")
        .required<void()>("helperDeletePersistentCache")
        .required<void(OBURL*)>("helperUpdateCachedURLTo:")
        .optional<void(const OBValue&, const std::string&)>("setMetadata:forKey:")
        .optional<std::string()>("assetType")
        .optional<bool(OBObject*, const std::string&, const std::string&, OBURL*)>(kDXHelperAcknowledgeMergeSelector)
        .optional<Ref<OBObject>()>("helperMinifiedController")
        .optional<Ref<OBObject>()>("annotationProvider");
}
