/*
 * Registers the protocol's two required rectangle messages under the name constant that the view
 * and controller categories adopt.
 */
#include "app/reader/registry/VXFrameEnvironment.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(vxRegisterFrameEnvironment);

void vxRegisterFrameEnvironment(OBRegistry& r) {
    r.protocol(VXFrameEnvironmentProtocol)
        .required<GFRect()>("vx_frameEnvironmentBounds")
        .required<GFRect()>("vx_frameEnvironmentFrame");
}
