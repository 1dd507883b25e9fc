#pragma once
// The reader of a frame widget: its stage drawable (a group when there are
// several), the drawable shown expanded, title, caption and background become a
// drawables widget info. Also what every widget reader makes its adornment with,
// and the adornment's follow-up once the widget info is made.

#include "app/import/drawables/PFXDrawable.h"

class HXWDrawablesWidgetInfo;
class HXWWidgetAdornmentInfo;
class PFXWidgetPlacement;
class RVDInfo;

class PFXDrawablesWidget : public PFXDrawable {
public:
    static Ref<PFXDrawablesWidget> make() { return adopt(new PFXDrawablesWidget()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "isAudioOnlyWithPosterImage:": the expanded drawable is a sound and the stage an image.
    static bool isAudioOnlyWithPosterImage(const HXWDrawablesWidgetInfo* info);
    // "adornmentInfoWithWidgetPlacement:readerState:": title, caption, the background when used, the padding
    // and wrap, and each piece's place among the placement's ordered drawables.
    static Ref<HXWWidgetAdornmentInfo> adornmentInfoWithWidgetPlacement_readerState(const PFXWidgetPlacement* placement,
                                                                                   PFXHtmlReaderState* state);
    // The adornment's pieces get `info` as parent, and its title becomes the gutter title of an anchored
    // drawable around the widget.
    static void finishAdornment(HXWWidgetAdornmentInfo* adornment, RVDInfo* info, PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

protected:
    PFXDrawablesWidget() = default;
};
