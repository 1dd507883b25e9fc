#pragma once
// A part of the notes no-results panel (a face, or the steps inside one) whose intrinsic size is whatever its
// size provider answers for it; none without one.

#include "HXNotesNoSearchResultsContainerSizeProvider.h"

#include "platform/ui/UXView.h"

class OBRegistry;

class HXNotesNoSearchResultContainerView : public UXView {
public:
    static Ref<HXNotesNoSearchResultContainerView> make(GFRect frame = GFRectZero) {
        return makeWithFrame<HXNotesNoSearchResultContainerView>(frame);
    }
    HXNotesNoSearchResultContainerView() = default;

    HXNotesNoSearchResultsContainerSizeProvider* sizeProvider() const;
    void setSizeProvider(OBObject* provider) { _sizeProvider = Weak<OBObject>(provider); }

    static void obRegister(OBRegistry&);

private:
    GFSize impl_intrinsicContentSize();

    Weak<OBObject> _sizeProvider;
};
