#pragma once
// The info of a control container a widget makes with itself as delegate (not
// held; HXWControlContainerLayoutDelegate): a fixed, empty info with no
// geometry of its own, never in a tree of infos or text whose layout asks the delegate for
// its children and whose rep asks its own delegate for extra layers and views.
// `instanceData` is anything the widget attaches.

#include "app/textbook/widgets/canvas/HXWControl.h"

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class HXWControlContainer : public RVDDrawableInfo, public HXWControl {
public:
    // "initWithDelegate:", in the given context.
    static Ref<HXWControlContainer> makeWithContext_delegate(RVPObjectContext* context, OBObject* delegate);

    // "initWithDelegate:" for one made by class name; the delegate is not held.
    void initWithDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    OBObject* delegate() const { return _delegate.lock().get(); }  // "delegate"
    uint64_t tag() const override { return _tag; }
    uint64_t index() const override { return _index; }
    void setTag(uint64_t tag) { _tag = tag; }        // "setTag:"
    void setIndex(uint64_t index) { _index = index; }  // "setIndex:"
    OBObject* instanceData() const noexcept { return _instanceData.get(); }      // "instanceData"
    void setInstanceData(OBObject* data) { _instanceData = Ref<OBObject>(data); }  // "setInstanceData:"

    static void obRegister(OBRegistry&);

protected:
    HXWControlContainer(RVPObjectContext* context, OBObject* delegate);

private:
    OBClass* impl_layoutClass() { return classNamed("HXWControlContainerLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWControlContainerRep"); }
    // Never in a tree of infos or text: a parent or attachment set is ignored.
    RVDInfo* impl_parentInfo() { return nullptr; }
    void impl_setParentInfo(RVDInfo*) {}
    OBObject* impl_owningAttachment() { return nullptr; }

    Weak<OBObject> _delegate;
    uint64_t _tag = OBNotFound;
    uint64_t _index = OBNotFound;
    Ref<OBObject> _instanceData;
};
