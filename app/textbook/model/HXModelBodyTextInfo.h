#pragma once
// A text box of a page through which the node's body text flows, with its
// columns and the book's line hints for it.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

class OBRegistry;
#include "app/textbook/model/HXWPStorage.h"

class HXModelBodyTextInfo : public RVDDrawableInfo {
public:
    // "initWithContext:geometry:"
    static Ref<HXModelBodyTextInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    ~HXModelBodyTextInfo() override;

    // The page's body storage.
    Ref<HXWPStorage> bodyStorage();
    // The box takes the largest size its layout allows instead of its geometry's.
    bool autosizes() const noexcept { return _autosizes; }
    void setAutosizes(bool autosizes);
    RVWPColumnStyle* columnStyle() const noexcept { return _columnStyle.get(); }
    void setColumnStyle(Ref<RVWPColumnStyle> style);
    RVWPLineHintCollection* lineHints() const noexcept { return _lineHints.get(); }
    void setLineHints(Ref<RVWPLineHintCollection> hints);

    static void obRegister(OBRegistry&);

protected:
    HXModelBodyTextInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);

private:
    OBClass* impl_layoutClass() { return classNamed("HXBodyLayout"); }
    OBClass* impl_repClass() { return classNamed("HXBodyRep"); }

    bool _autosizes = false;
    Ref<RVWPColumnStyle> _columnStyle;
    Ref<RVWPLineHintCollection> _lineHints;
};
