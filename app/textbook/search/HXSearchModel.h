#pragma once
// The document root's persistent search model: it names the book's navigation model for the search screens and
// does nothing of its own.

#include "platform/frameworks/rvreading/persistence/RVPObject.h"

class OBRegistry;

class HXSearchModel : public RVPObject {
public:
    // "initWithContext:".
    static Ref<HXSearchModel> makeWithContext(RVPObjectContext* context) { return adopt(new HXSearchModel(context)); }

    // The document navigation model, not owned.
    OBObject* documentNavigationModel() const { return _documentNavigationModel.lock().get(); }
    void setDocumentNavigationModel(OBObject* model) { _documentNavigationModel = Weak<OBObject>(model); }

    static void obRegister(OBRegistry&);

private:
    explicit HXSearchModel(RVPObjectContext* context) : RVPObject(context) {}
    void initWithContext(RVPObjectContext* context) { setContext(context); }

    Weak<OBObject> _documentNavigationModel;
};
