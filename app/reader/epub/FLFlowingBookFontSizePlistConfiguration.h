#pragma once
// The font sizes at which the reader's chrome changes its metrics ("epubFontSize"):
// below the small size the text counts as small, below the medium size as medium.
// Large screens read the list's sizes a little larger.

#include "platform/core/OBObject.h"

class FLFlowingBookFontSizePlistConfiguration : public OBObject {
public:
    static Ref<FLFlowingBookFontSizePlistConfiguration> make();

    double smallSize() const { return _smallSize * fontSizeFactor(); }
    double mediumSize() const { return _mediumSize * fontSizeFactor(); }
    // 1.13 when the screen's length along the interface orientation passes 1024 points, else 1.
    static double fontSizeFactor();

    static void obRegister(OBRegistry&);

private:
    FLFlowingBookFontSizePlistConfiguration() = default;
    double _smallSize = 0;
    double _mediumSize = 0;
};
