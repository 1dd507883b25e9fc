#include "app/mediacore/imaging/OBString+Glyphline.h"

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFRun.h"

bool writingDirectionIsRTL(std::string_view text) {
    Ref<GFAttributedString> string = GFAttributedString::make(text);
    Ref<GFLine> line = string ? GFLine::makeWithAttributedString(*string) : nullptr;
    if (!line || line->glyphRuns().empty()) return false;
    const Ref<GFRun>& first = line->glyphRuns().front();
    return first->stringRange().location != 0 || first->isRightToLeft();
}

std::string CSSWritingDirection(std::string_view text) { return writingDirectionIsRTL(text) ? "rtl" : "ltr"; }
