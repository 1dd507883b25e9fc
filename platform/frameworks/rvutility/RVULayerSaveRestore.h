#pragma once
// Remembers layers' place and looks so an animation can borrow them: "saveLayer:"
// keeps a layer's superlayer, place among its siblings, geometry, hidden state and
// opacity; "restoreLayer:" puts all of it back.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvutility/RVUIdentityTable.h"
#include "platform/ui/UXLayer.h"

#include <string_view>

class OBRegistry;

class RVULayerSaveRestore : public OBObject {
public:
    static Ref<RVULayerSaveRestore> make() { return adopt(new RVULayerSaveRestore()); }

    void saveLayer(UXLayer* layer);
    // A layer never saved is left as it is.
    void restoreLayer(UXLayer* layer);
    // "objectForLayer:key:": a saved value by its key ("superlayer", "index",
    // "bounds", "position", "anchorPoint", "hidden", "opacity"); null when not saved.
    OBValue objectForLayer_key(UXLayer* layer, std::string_view key);

    static void obRegister(OBRegistry&);

private:
    RVULayerSaveRestore() : _saved(true) {}
    struct Saved {
        Weak<UXLayer> superlayer;
        size_t index = 0;
        GFRect bounds{};
        GFPoint position{};
        GFPoint anchorPoint{};
        UXTransform3D transform{};
        bool hidden = false;
        float opacity = 1;
    };
    RVUIdentityTable<Saved> _saved;
};
