/*
 * Registers the protocol that obliges its adopters to answer childInfos with a list of objects.
 */
#include "RVDContainerInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterContainerInfoProtocol);

void obRegisterContainerInfoProtocol(OBRegistry& r) {
    r.protocol("RVDContainerInfo").required<std::vector<Ref<OBObject>>()>("childInfos");
}
