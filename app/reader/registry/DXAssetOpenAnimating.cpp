/*
 * Registers the one required message by which a reader reports that its content has loaded.
 */
#include "DXAssetOpenAnimating.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetOpenAnimatingProtocol);

void obRegisterDXAssetOpenAnimatingProtocol(OBRegistry& r) {
    r.protocol("DXAssetOpenAnimating")
        .required<void()>("bookContentDidLoad");
}
