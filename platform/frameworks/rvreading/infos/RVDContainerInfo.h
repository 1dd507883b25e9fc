#pragma once
// An info that holds other infos: the canvas lays out and draws its children.

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;

class RVDContainerInfo {
public:
    virtual ~RVDContainerInfo() = default;
    virtual std::vector<Ref<OBObject>> childInfos() = 0;  // "childInfos"
};

void obRegisterContainerInfoProtocol(OBRegistry& r);
