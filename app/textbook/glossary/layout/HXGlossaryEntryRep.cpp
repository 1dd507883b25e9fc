/*
 * Shows a glossary entry through layer properties: the background colour goes on the rep's own
 * layer, and an entry without a title gets one extra text layer. Both the colour and the title's
 * column come from the entry layout, which is read again on each pass, so a changed provider shows
 * at the next update. The footer's label controls call back here for their text and font, and the
 * tag of the asking label picks the string. The impl_ methods are reached by selector, through the
 * table in obRegister.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryRep.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"
#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWLabelControlDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/ui/UXLayerProperties.h"
#include "platform/ui/UXTextLayer.h"

OB_REGISTERS(HXGlossaryEntryRep);

namespace {
// Gives null when the layout is missing or of another class, so callers test the result. The rep
// itself must not be null.
HXGlossaryEntryLayout* entryLayoutOf(const RVDRep* rep) { return dynamic_cast<HXGlossaryEntryLayout*>(rep->layout()); }

// An unset colour becomes a null layer colour instead of a call through a null pointer.
Ref<GFColor> gfColorOf(const Ref<RVUColor>& color) { return color ? color->gfColor() : nullptr; }

// The label must be a rep whose layout is a control; null or any other object gives OBNotFound.
// Zero could not mark failure, since it is the tag of the related terms title.
uint64_t labelTag(OBObject* label) {
    auto* rep = dynamic_cast<RVDRep*>(label);
    auto* control = rep ? dynamic_cast<HXWControl*>(rep->layout()) : nullptr;
    return control ? control->tag() : OBNotFound;
}
}  // namespace

void HXGlossaryEntryRep::drawInLayerContext(OBObject*) {
    RVU_ASSERT_FAILURE("-[HXGlossaryEntryRep drawInLayerContext:]",
                       "this method should never be called, and entry reps should never get a bitmap allocated");
}

// Sends the selector instead of calling the impl_ method, so the implementation registered for the
// object's own class is the one that runs.
Ref<UXTextLayer> HXGlossaryEntryRep::p_newTitleLayer() { return obSend<Ref<UXTextLayer>>(this, OB_SEL("p_newTitleLayer")); }

// Sets everything but the frame, which the caller works out on each pass. An info of another
// class, or one without an entry, gives an empty title.
Ref<UXTextLayer> HXGlossaryEntryRep::impl_p_newTitleLayer() {
    Ref<UXTextLayer> title = UXTextLayer::make();
    title->setContentsGravity(std::string(UXGravityTopLeft));
    auto* info = dynamic_cast<HXGlossaryEntryInfo*>(this->info());
    Ref<HXModelGlossaryEntry> entry = info ? info->entry() : nullptr;
    title->setString(OBValue(entry ? entry->term() : std::string()));
    title->setFont(OBValue(std::string("Baskerville")));
    title->setFontSize(kTitleFontSize);
    title->setForegroundColor(GFColor::black());
    HXGlossaryEntryLayout* layout = entryLayoutOf(this);
    title->setBackgroundColor(layout ? gfColorOf(layout->backgroundColor()) : nullptr);
    return title;
}

// The layer is made on the first call that needs it and then kept, so later calls add the same
// object. Frame and background are set anew each time; text and font stay as they were at
// creation.
void HXGlossaryEntryRep::impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers) {
    auto* info = dynamic_cast<HXGlossaryEntryInfo*>(this->info());
    HXGlossaryEntryLayout* layout = entryLayoutOf(this);
    if (!layers || !info || !layout || info->hasTitle()) return;
    if (!mTitleLayer) mTitleLayer = p_newTitleLayer();
    // The maker is dispatched and may answer null, which must not get into the array.
    if (!mTitleLayer) return;
    // Origin and width follow the column but the height is fixed: a column 280 wide gives a title
    // of 280 by 65, however tall the column is.
    const GFRect column = layout->columnFrame();
    // Added layers stand in the scaled canvas, over the rep's own place.
    const GFRect natural{column.origin, {column.size.width, kTitleHeight}};
    RVDCanvas* c = canvas();
    const double scale = c ? c->viewScale() : 1;
    // The rect goes to unscaled canvas coordinates first and is then scaled about the canvas
    // origin, so position and size both grow: at a view scale of 2, x 20 and width 280 become 40
    // and 560.
    mTitleLayer->setFrame(GFRectApplyAffineTransform(convertNaturalRectToUnscaledCanvas(natural), GFAffineTransformMakeScale(scale, scale)));
    // The provider may have come (or changed) since the layer was made.
    mTitleLayer->setBackgroundColor(gfColorOf(layout->backgroundColor()));
    layers->push_back(mTitleLayer);
}

void HXGlossaryEntryRep::impl_updateFromLayout() {
    // Starts the lookup at the superclass, so the send cannot come back into this method. The
    // colour follows, because a layout can change it while the layer stays the same.
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    didUpdateLayer(layer());
}

// Serves both the layout update above and the didUpdateLayer: selector. A null layer or layout
// leaves things alone, while a null colour clears the background.
void HXGlossaryEntryRep::didUpdateLayer(UXLayer* layer) {
    HXGlossaryEntryLayout* layout = entryLayoutOf(this);
    if (layer && layout) layer->setBackgroundColor(gfColorOf(layout->backgroundColor()));
}

std::vector<Ref<RVDRep>> HXGlossaryEntryRep::impl_childRepsForHitTesting() {
    std::vector<Ref<RVDRep>> out;
    // The filter keeps the children's order and leaves childReps() untouched, so the footer's
    // labels and dividers still show but take no hits.
    for (const Ref<RVDRep>& child : childReps())
        if (dynamic_cast<RVWPRep*>(child.get())) out.push_back(child);
    return out;
}

std::string HXGlossaryEntryRep::stringForLabelControl(OBObject* label) {
    switch (labelTag(label)) {
    case 0: return HXLocalizedString("Related Glossary Terms");
    case 1: return HXLocalizedString("Index");
    default: return {};
    }
}

// Takes the name from the system font at 15 points, the size fontSizeForLabelControl gives, so
// name and size describe one font.
std::string HXGlossaryEntryRep::fontNameForLabelControl(OBObject*) {
    return RVUFont::systemFontOfSize(kFooterTitleFontSize)->fontName();
}

Ref<GFColor> HXGlossaryEntryRep::textColorForLabelControl(OBObject*) { return GFColor::black(); }

void HXGlossaryEntryRep::obRegister(OBRegistry& r) {
    using C = HXGlossaryEntryRep;
    // The selector strings are matched at run time, so a spelling that differs from the sender's
    // is not caught by the compiler. The factory can call the private constructor because its
    // lambda stands inside a member function.
    r.def<C, RVDContainerRep>("HXGlossaryEntryRep")
        .factory([] { return Ref<OBObject>(adopt(new HXGlossaryEntryRep())); })
        .adopts(HXWLabelControlDelegateProtocol)
        .exposed("titleLayer", &C::titleLayer)
        .exposed("drawInLayerContext:", &C::drawInLayerContext)
        .exposed("stringForLabelControl:", &C::stringForLabelControl)
        .exposed("fontNameForLabelControl:", &C::fontNameForLabelControl)
        .exposed("fontSizeForLabelControl:", &C::fontSizeForLabelControl)
        .exposed("textColorForLabelControl:", &C::textColorForLabelControl)
        .exposed("horizontaAlignmentForLabelControl:", &C::horizontaAlignmentForLabelControl)
        .exposed("verticalAlignmentForLabelControl:", &C::verticalAlignmentForLabelControl)
        .exposed("shadowForLabelControl:", &C::shadowForLabelControl)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .dispatched("p_newTitleLayer", &C::impl_p_newTitleLayer)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("drawInContext:", &C::impl_drawInContext)
        .dispatched("addAdditionalChildLayersToArray:", &C::impl_addAdditionalChildLayersToArray)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("childRepsForHitTesting", &C::impl_childRepsForHitTesting);
}
