#pragma once
// The reader of an SVG `g`: a textbook group of the drawables read inside it,
// fitted to them; text directly inside goes to a scratch storage. A group with
// no drawable inside gives no result.

#include "app/import/drawables/PFXDrawable.h"

class RVDGroupInfo;

class PFXGroup : public PFXDrawable {
public:
    static Ref<PFXGroup> make() { return adopt(new PFXGroup()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "addChildInfo:toGroupInfo:": a drawable info is added, an array element by element (arrays in
    // it too, walked without recursion), anything else dropped.
    static void addChildInfo_toGroupInfo(OBObject* child, RVDGroupInfo* group);
    // The group's geometry becomes the box of its children's frames; the children, whose frames are
    // in the group's parent, move into the group's own coordinates. A loop over one level: nested
    // groups were fitted when they ended.
    static void ensureGeometryFitsChildren(RVDGroupInfo* group);

    // Several results of one element as its placement takes them: an array for an enclosing drawable to
    // take element by element, else (floated, inline or attached) one group fitted to them all.
    static Ref<OBObject> resultOfInfos_placement_readerState(std::vector<Ref<OBObject>> infos,
                                                           const PFXDrawablePlacement* placement,
                                                           PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXGroup() = default;
};
