#pragma once
// The layout of a study card's text box: the engine's text shape layout, answering the text layout's
// questions from the card's shape info.

#include "platform/frameworks/rvreading/layout/RVWPShapeLayout.h"

class HXNoteCardShapeLayout : public RVWPShapeLayout {
public:
    // The info's choice; an info of another kind is reported and answers NO.
    bool textLayoutShouldIgnoreEquationAlignment(OBObject* textLayout);
    // Right (1) in a right-to-left interface, else left (0).
    int32_t naturalAlignmentForTextLayout(OBObject* textLayout);

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardShapeLayout() = default;
};
