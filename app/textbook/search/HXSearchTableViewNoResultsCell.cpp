/*
 * Sets up a table cell that cannot be selected, with a message for the kind that had no matches,
 * and keeps its labels centred. Set-up and layout run through the runtime's dispatch: each calls
 * the superclass first and then adjusts what it left. The message can be changed at any time after
 * set-up.
 */
#include "app/textbook/search/HXSearchTableViewNoResultsCell.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(HXSearchTableViewNoResultsCell);

Ref<HXSearchTableViewNoResultsCell> HXSearchTableViewNoResultsCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyle style,
                                                                                                 std::string reuseIdentifier) {
    Ref<HXSearchTableViewNoResultsCell> cell = adopt(new HXSearchTableViewNoResultsCell());
    cell->initWithStyle_reuseIdentifier(style, std::move(reuseIdentifier));
    return cell;
}

void HXSearchTableViewNoResultsCell::impl_initWithStyle(UXTableViewCellStyle style, const std::string& reuseIdentifier) {
    // The superclass goes first so that its own set-up cannot undo the styling below.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("initWithStyle:reuseIdentifier:"), style, reuseIdentifier);
    setSelectionStyle(UXTableViewCellSelectionStyleNone);
    // Each label is checked before use, since a cell style may come without one.
    if (UXLabel* text = textLabel()) {
        text->setFont(UXFont::boldSystemFontOfSize(14));
        text->setTextAlignment(UXTextAlignmentCenter);
        text->setTextColor(UXColor::colorWithWhite_alpha(76 / 255.0, 1));
        text->setText(HXLocalizedString("Search Completed"));
    }
    if (UXLabel* detail = detailTextLabel()) {
        detail->setFont(UXFont::systemFontOfSize(13));
        detail->setTextAlignment(UXTextAlignmentCenter);
        detail->setTextColor(UXColor::colorWithWhite_alpha(26 / 255.0, 1));
    }
}

// Writes to the main label, replacing the text given at set-up, and leaves the detail label alone.
void HXSearchTableViewNoResultsCell::setSearchKind(int64_t kind) {
    if (UXLabel* text = textLabel())
        text->setText(HXLocalizedString(kind == 0 ? "No matches in text found." : "No matches in media found."));
}

void HXSearchTableViewNoResultsCell::impl_layoutSubviews() {
    // The superclass places the labels; the loop then keeps its vertical position and sizes, apart
    // from rounding, and changes only the horizontal place.
    obSendSuper<void>(this, obClassOf<UXTableViewCell>(), OB_SEL("layoutSubviews"));
    const GFFloat middle = bounds().size.width / 2;
    for (UXLabel* label : {textLabel(), detailTextLabel()}) {
        if (!label) continue;
        GFRect f = label->frame();
        // In a row 321 wide the middle is 160.5, so a label 100 wide starts at 110.5, which rounds
        // to 111. Whole values keep the text sharp.
        f.origin.x = middle - f.size.width / 2;
        label->setFrame({{std::round(f.origin.x), std::round(f.origin.y)}, {std::round(f.size.width), std::round(f.size.height)}});
        label->setTextAlignment(UXTextAlignmentCenter);
        label->layoutIfNeeded();
        // Done last, so a layout that runs inside an animation puts the label in place at once
        // instead of sliding it there.
        label->layer()->removeAllAnimations();
    }
}

// The dispatched entries stand in for the superclass's methods of the same name, which the code
// above still reaches through obSendSuper.
void HXSearchTableViewNoResultsCell::obRegister(OBRegistry& r) {
    using C = HXSearchTableViewNoResultsCell;
    r.def<C, UXTableViewCell>("HXSearchTableViewNoResultsCell")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .exposed("setSearchKind:", &C::setSearchKind)
        .dispatched("initWithStyle:reuseIdentifier:", &C::impl_initWithStyle)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
