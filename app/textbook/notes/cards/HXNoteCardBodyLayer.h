#pragma once
// The body of a card face, the part in the face's scrolling area: the base of the empty message and the
// text bodies. It sizes itself to its bounds, shows all of itself and has nothing to tap.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

#include <vector>

class HXNoteCardLayoutContext;

class HXNoteCardBodyLayer : public RVDNoDefaultImplicitActionLayer {
public:
    static Ref<HXNoteCardBodyLayer> make();
    ~HXNoteCardBodyLayer() override;

    HXNoteCardLayoutContext* layoutContext() const noexcept { return _layoutContext.get(); }
    virtual void setLayoutContext(HXNoteCardLayoutContext* context);
    virtual std::vector<Ref<UXLayer>> interactiveLayers() { return {}; }
    virtual bool shouldForceCentered() { return false; }
    virtual void reset() {}
    virtual GFSize sizeThatFits(GFSize) { return bounds().size; }
    void sizeToFit();
    // The part that shows content, in the body's own space.
    virtual GFRect contentFrame() { return bounds(); }

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardBodyLayer();

private:
    Ref<HXNoteCardLayoutContext> _layoutContext;
};
