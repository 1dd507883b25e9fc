#pragma once
// An anchored object ("application/x-folians+anchored"): a normal part shown in
// the paginated layout and a gutter part that, in the flow layout, becomes one
// gutter item of the flow body beside the character its "data-anchor-ref"
// names: its image as the stage, centred on the gutter when narrower, the
// drawable it stands for as its associated info.

#include "app/import/reader/PFXFallthroughReader.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

class OBRegistry;
class PFQWContentState;
class PFQWGutterDescription;
class PFQWStackEntry;
class RVDInfo;
class RVSStyle;
class RVSStylesheet;

class PFQWAnchoredDrawable : public PFXFallthroughReader {
public:
    static Ref<PFQWAnchoredDrawable> make() { return adopt(new PFQWAnchoredDrawable()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "movieInfoForDrawableWidgetInfo:", "sceneInfoForDrawableWidgetInfo:": a drawables widget's stage
    // drawable of that class, else its expanded stage drawable of it, else none (asked by name: the media
    // and scene widgets come later).
    static OBObject* movieInfoForDrawableWidgetInfo(OBObject* widgetInfo);
    static OBObject* sceneInfoForDrawableWidgetInfo(OBObject* widgetInfo);

    // The sheet's widget background style ("RVWWidgetBackgroundShapeStyle"), made and added under its
    // name when the sheet has none; the widget readers' backgrounds vary it too.
    static Ref<RVSStyle> widgetBackgroundStyle(RVSStylesheet* sheet);

    RVWPStorage* gutterTitleStorage() const noexcept { return mGutterTitleStorage.get(); }
    void setGutterTitleStorage(Ref<RVWPStorage> storage) { mGutterTitleStorage = std::move(storage); }

    static void obRegister(OBRegistry&);

private:
    PFQWAnchoredDrawable() = default;
    // The gutter item from the parts' results, added to the flow body; none when a part is missing.
    void buildGutterInfo(PFQWStackEntry* entry, PFQWContentState* state) const;
    // The rounded background behind the stage: the image inside the padding, at most the gutter's width.
    static Ref<RVDInfo> backgroundShape(const PFQWGutterDescription& description, double padding, PFQWContentState* state);

    Ref<RVWPStorage> mGutterTitleStorage;
};
