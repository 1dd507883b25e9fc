#pragma once
// An info that holds other infos: the canvas lays out and draws its children,
// and the document model walk (in-book search) goes through them.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/persistence/RVKModel.h"

#include <vector>

class OBRegistry;

class RVDContainerInfo : public RVKModel {
public:
    virtual std::vector<Ref<OBObject>> childInfos() = 0;  // "childInfos"
    std::vector<Ref<OBObject>> childModelObjects() const override {
        return const_cast<RVDContainerInfo*>(this)->childInfos();
    }
};

void obRegisterContainerInfoProtocol(OBRegistry& r);
