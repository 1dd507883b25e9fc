/*
 * Reads a text box by swapping in a fresh storage at the start tag, so that the text inside lands
 * there and not in the surrounding text. At the end tag the filled storage goes to the outline an
 * svg inside has given, or else to a new rectangle shape. Then the surrounding storage is put back
 * and what was gathered becomes the element's result. The two methods share the body mapper and
 * the property map, and the media state carries the storages between them.
 */
#include "app/import/drawables/PFXShapeWithText.h"

#include "app/import/drawables/PFXGroup.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"

OB_REGISTERS(PFXShapeWithText);

// Made here because the blocks inside write to the map before the end tag turns it into the
// shape's style.
PFXShapeWithText::PFXShapeWithText() : mTextBlockPropertyMap(RVSPropertyMap::make()) {}

void PFXShapeWithText::updateLineHintsWithShape_readerState(RVWPShapeInfo*, PFXHtmlReaderState*) {}

bool PFXShapeWithText::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media) return false;
    PFXDrawable::mapStartElementWithState(state);
    PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
    // A table of contents' text boxes keep their own storage class, found by name.
    Ref<RVWPStorage> storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        state->rvpContext(), "", RVWPStorageKindTextBox, document ? document->stylesheet() : nullptr, nullptr);
    // The text around the box is where the box itself goes once it is read.
    media->setOriginalStorage(media->storage());
    // The surrounding storage has to be saved before this, since the end tag restores from the
    // saved one.
    media->setOverriddenStorage(storage);
    state->setCfiPathForInfo_fromStackEntry(storage, entry);
    // Without a body class, or when its instance is no element reader, the box is read with no
    // body mapper.
    Ref<OBObject> body = state->textBodyClass() ? state->textBodyClass()->makeInstance() : nullptr;
    if (auto* reader = dynamic_cast<PFXElementReader*>(body.get())) {
        mBodyMapper = Ref<PFXElementReader>(reader);
        mBodyMapper->mapStartElementWithState(state);
    }
    if (mPlacement) media->setBlockWidth(mPlacement->bounds().size.width);
    return true;
}

void PFXShapeWithText::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    mBodyMapper = nullptr;  // its end is not run: the text box ends the body's paragraphs itself
    if (!entry || !media || !mPlacement) return;
    // Fetched before the override is undone further down, while the media state still gives the
    // box's own text.
    Ref<RVWPStorage> storage = media->storage();
    const auto& children = media->childResults();
    std::vector<Ref<OBObject>> results;
    // Only a lone child that is a text shape can be the outline. A second child, or a plain shape,
    // sends the text to the rectangle instead.
    auto* outline = children.size() == 1 ? dynamic_cast<RVWPShapeInfo*>(children.front().second.get()) : nullptr;
    if (outline) {
        // The outline already has a style from its own CSS, so the layout properties are laid over
        // it as a variation and do not replace it.
        if (RVSStyle* style = outline->shapeStyle())
            if (Ref<RVSStyle> varied = style->makeVariationWithPropertyMap(mTextBlockPropertyMap.get()))
                if (auto* shapeStyle = dynamic_cast<RVDShapeStyle*>(varied.get())) outline->setShapeStyle(Ref<RVDShapeStyle>(shapeStyle));
        outline->setContainedStorage(storage);
        updateLineHintsWithShape_readerState(outline, state);
    } else if (storage && storage->length() > 0) {
        Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
        Ref<RVWPShapeInfo> shape = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            state->rvpContext(), geometry, newStyle<RVWPShapeStyle>(state, mTextBlockPropertyMap.get()), storage);
        Ref<RVDBezierPath> rect = RVDBezierPath::bezierPathWithRect({{0, 0}, mPlacement->bounds().size});
        shape->setPathSource(RVDBezierPathSource::pathSourceWithBezierPath(rect.get()));
        results.push_back(shape);
    }
    media->setOverriddenStorage(media->originalStorage());
    // An outline is itself the only child, so it joins the results here; a rectangle made above
    // stays ahead of the children.
    for (const auto& child : children)
        if (child.second) results.push_back(child.second);
    // With no results, as for an empty box, no result is set.
    if (results.size() == 1) media->setResult(results.front());
    else if (results.size() > 1)
        media->setResult(PFXGroup::resultOfInfos_placement_readerState(std::move(results), mPlacement.get(), state));
    PFXDrawable::mapEndElementWithState(state);
    if (state->isInsideWidget()) entry->addChildAttributesToParentForResult(children.size() == 1 ? children.front().second : nullptr);
}

void PFXShapeWithText::obRegister(OBRegistry& r) {
    r.def<PFXShapeWithText, PFXDrawable>("PFXShapeWithText")
        .ivar("mBodyMapper", &PFXShapeWithText::mBodyMapper)
        .ivar("mTextBlockPropertyMap", &PFXShapeWithText::mTextBlockPropertyMap)
        .factory([] { return Ref<OBObject>(make()); });
}
