#pragma once
// The layout of a playing show: it opens the show's bundle once (the
// document, in either format) and answers the slide size. The widget's
// layout gives it its frame.

#include "platform/frameworks/rvreading/layout/RVDContainerLayout.h"

class HXWShowdeckShowInfo;
class OBBundle;
class OBRegistry;

class HXWShowdeckShowLayout : public RVDContainerLayout {
public:
    ~HXWShowdeckShowLayout() override;

    HXWShowdeckShowInfo* showInfo() const;
    // The bundle at the info's source URL; none without a file URL.
    Ref<OBBundle> bundle() const;
    // "swxDocument": made on first use; tried again while none can be made.
    OBObject* swxDocument();
    void setSwxDocument(Ref<OBObject> document) { _swxDocument = std::move(document); }
    // "showSize": the document's slide size, zero without one.
    GFSize showSize();

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckShowLayout() = default;
    Ref<OBObject> _swxDocument;
};
