#pragma once
// The reader of an SVG `path` or `rect`: a shape of the path, its placement
// bounds taken from the path, styled by its CSS with its markers as line ends.
// Inside a text box's `svg` the shape becomes the text box's outline; a title
// or caption `svg` gives a shape with a storage of its own.

#include "app/import/drawables/PFXDrawable.h"

#include "platform/draw/GFGeometry.h"

class RVDBezierPath;

class PFXShape : public PFXDrawable {
public:
    static Ref<PFXShape> make() { return adopt(new PFXShape()); }

    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // A rectangle with corners that are ellipses of the radii; a plain rectangle when either is 0.
    static Ref<RVDBezierPath> rectanglePath(GFRect rect, GFFloat rx, GFFloat ry);

    static void obRegister(OBRegistry&);

private:
    PFXShape() = default;
};
