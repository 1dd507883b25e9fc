#pragma once
// The drawables set in the gutter beside a body's text, each with its place
// along the text. Ordered by text position, or by the widgets' own gutter order.

#include "app/textbook/model/HXDrawableStorage.h"
#include "app/textbook/model/HXWGutterObjectPositioning.h"

#include <map>
#include <vector>

class OBRegistry;

class HXWGutterDrawableStorage : public RVPObject, public RVKDocumentObject {
public:
    // "initWithContext:": a drawable storage in the same context, no positionings.
    static Ref<HXWGutterDrawableStorage> makeWithContext(RVPObjectContext* context) {
        return adopt(new HXWGutterDrawableStorage(context));
    }

    std::vector<Ref<OBObject>> drawables() const { return _drawableStorage->drawables(); }
    void addDrawable_positioning_insertContext(const Ref<OBObject>& drawable, Ref<HXWGutterObjectPositioning> positioning,
                                               OBObject* insertContext = nullptr);
    // Reported and none for no drawable or one without a positioning.
    Ref<HXWGutterObjectPositioning> positioningOfDrawable(const OBObject* drawable) const;
    std::vector<Ref<OBObject>> orderedDrawables() const;

    HXDrawableStorage* drawableStorage() const noexcept { return _drawableStorage.get(); }
    void setDrawableStorage(Ref<HXDrawableStorage> storage);  // sends willModify
    bool shouldUseGutterOrder() const noexcept { return _shouldUseGutterOrder; }
    void setShouldUseGutterOrder(bool use) { _shouldUseGutterOrder = use; }

    void willBeAddedToDocumentRoot(RVKDocumentRoot* root) override { _drawableStorage->willBeAddedToDocumentRoot(root); }
    void wasAddedToDocumentRoot(RVKDocumentRoot* root) override { _drawableStorage->wasAddedToDocumentRoot(root); }
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot* root) override {
        _drawableStorage->willBeRemovedFromDocumentRoot(root);
    }
    void wasRemovedFromDocumentRoot(RVKDocumentRoot* root) override { _drawableStorage->wasRemovedFromDocumentRoot(root); }

    static void obRegister(OBRegistry&);

private:
    explicit HXWGutterDrawableStorage(RVPObjectContext* context)
        : RVPObject(context), _drawableStorage(HXDrawableStorage::makeWithContext(context)) {}
    // By body character, then, for two gutter infos, by their associated infos' position.
    bool textOrderBefore(const Ref<OBObject>& a, const Ref<OBObject>& b) const;

    Ref<HXDrawableStorage> _drawableStorage;
    std::map<const OBObject*, Ref<HXWGutterObjectPositioning>> _drawablePositionings;  // by identity
    bool _shouldUseGutterOrder = false;
};
