/*
 * Builds a textbook group from an element's drawables. The start step installs an empty group as
 * the element's result, and the end step fills it from the child results, then fits it or clears
 * the result if nothing was added. The same flattening and fitting also serve elements that
 * produce several drawables without being groups.
 */
#include "app/import/drawables/PFXGroup.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/textbook/model/HXGroupInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <vector>

OB_REGISTERS(PFXGroup);

bool PFXGroup::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!media) return false;
    PFXDrawable::mapStartElementWithState(state);
    // Text right inside a group is not kept.
    media->setOverriddenStorage(RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        state->rvpContext(), "", RVWPStorageKindTextBox, nullptr));
    // A missing placement or one without geometry falls back to a default geometry.
    Ref<RVDInfoGeometry> geometry = mPlacement && mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    media->setResult(HXGroupInfo::makeWithContext_geometry(state->rvpContext(), geometry));
    return true;
}

void PFXGroup::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!media) return;
    // The result is looked up again, not remembered from the start step; if it is no longer a
    // group, filling and fitting are skipped but the base class still ends the element.
    auto* group = dynamic_cast<RVDGroupInfo*>(media->result().get());
    if (group) {
        for (const auto& child : media->childResults()) addChildInfo_toGroupInfo(child.second.get(), group);
        // Fitting needs at least one child to make a box from, so an empty group is removed
        // instead.
        if (group->childCount() > 0) ensureGeometryFitsChildren(group);
        else media->setResult(nullptr);
    }
    PFXDrawable::mapEndElementWithState(state);
}

void PFXGroup::addChildInfo_toGroupInfo(OBObject* child, RVDGroupInfo* group) {
    if (!group) return;
    std::vector<OBObject*> pending{child};
    while (!pending.empty()) {
        OBObject* value = pending.back();
        pending.pop_back();
        if (auto* array = dynamic_cast<PFXResultArray*>(value)) {
            // Items are pushed in reverse so that they pop in reading order: [a, [b, c], d] is
            // added as a, b, c, d.
            for (auto it = array->items.rbegin(); it != array->items.rend(); ++it) pending.push_back(it->get());
        } else if (auto* info = dynamic_cast<RVDDrawableInfo*>(value); info && info != group) {
            group->addChildInfo(Ref<RVDDrawableInfo>(info));
        }
    }
}

void PFXGroup::ensureGeometryFitsChildren(RVDGroupInfo* group) { group->ensureGeometryFitsChildren(); }

Ref<OBObject> PFXGroup::resultOfInfos_placement_readerState(std::vector<Ref<OBObject>> infos,
                                                           const PFXDrawablePlacement* placement,
                                                           PFXHtmlReaderState* state) {
    // Fewer than two results need no group, so a single floated drawable still comes back in an
    // array of one. The reader state is not used on this path.
    if (!placement || placement->mode() == PFXDrawablePlacement::kModeChild || infos.size() < 2)
        return PFXResultArray::make(std::move(infos));
    Ref<HXGroupInfo> group = HXGroupInfo::makeWithContext_geometry(state->rvpContext(), RVDInfoGeometry::make());
    Ref<PFXResultArray> all = PFXResultArray::make(std::move(infos));
    addChildInfo_toGroupInfo(all.get(), group.get());
    // The default geometry is a placeholder until this call, which must follow the adding of the
    // children.
    ensureGeometryFitsChildren(group.get());
    return group;
}

void PFXGroup::obRegister(OBRegistry& r) {
    r.def<PFXGroup, PFXDrawable>("PFXGroup")
        .classMethod("addChildInfo:toGroupInfo:", +[](OBObject* child, RVDGroupInfo* group) {
            PFXGroup::addChildInfo_toGroupInfo(child, group);
        })
        .factory([] { return Ref<OBObject>(make()); });
}
