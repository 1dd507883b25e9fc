#pragma once
// A study card text body that also paints every line in the highlight colour of its annotation (a bar
// under the text, or a thin line for an underline), beneath the text's picture.

#include "HXNoteCardStorageLayer.h"

class HXAnnotation;

class HXNoteCardAnnotationLayer : public HXNoteCardStorageLayer {
public:
    static Ref<HXNoteCardAnnotationLayer> make();

    // The annotation must adopt HXAnnotation.
    OBObject* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(OBObject* annotation);
    const std::vector<Ref<UXLayer>>& highlightLayers() const noexcept { return _highlightLayers; }

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardAnnotationLayer() = default;
    void impl_layoutSublayers();

private:
    Ref<UXLayer> highlightFor(GFRect line, double baseline, HXAnnotation& annotation) const;

    std::vector<Ref<UXLayer>> _highlightLayers;
    Ref<OBObject> _annotation;
};
