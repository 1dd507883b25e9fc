#pragma once
// The canvas model's unit: something with a geometry and a parent info, which
// names the layout and rep classes the canvas makes for it. The classes are
// found by name, so an info answers none until its layout or rep registered.

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <string>

class OBClass;
class OBRegistry;

class RVDInfo : public RVPObject {
public:
    // "initWithContext:geometry:"
    static Ref<RVDInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);

    RVDInfoGeometry* geometry() const noexcept { return _geometry.get(); }
    void setGeometry(Ref<RVDInfoGeometry> geometry);  // "setGeometry:", sends willModify
    // Dispatched: page infos refuse a parent.
    RVDInfo* parentInfo();                            // "parentInfo"
    void setParentInfo(RVDInfo* parent);              // "setParentInfo:", not retained

    // Dispatched, so every kind of info names its own classes.
    OBClass* layoutClass();  // "layoutClass"
    OBClass* repClass();     // "repClass"

    static void obRegister(OBRegistry&);

protected:
    RVDInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
        : RVPObject(context), _geometry(std::move(geometry)) {}
    // For subclasses that name their classes.
    static OBClass* classNamed(std::string_view name);
    RVDInfo* storedParentInfo() const { return _parentInfo.lock().get(); }

private:
    RVDInfo* impl_parentInfo() { return storedParentInfo(); }
    void impl_setParentInfo(RVDInfo* parent) { _parentInfo = Weak<RVDInfo>(parent); }
    OBClass* impl_layoutClass() { return nullptr; }
    OBClass* impl_repClass() { return nullptr; }

    Ref<RVDInfoGeometry> _geometry;
    Weak<RVDInfo> _parentInfo;
};
