/*
 * Shows one dictionary entry as two stacked labels, a bold title above a body of limited lines.
 * The initialiser makes both labels, and setDefinition and setColors use them without a null
 * check, so it has to run before either. Colours go to the view and both labels together, starting
 * from the reference library screen's class hooks.
 */
#include "platform/ui/UXShortDefinitionView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXReferenceLibraryViewController.h"

OB_REGISTERS(UXShortDefinitionView);

namespace {
constexpr GFFloat inset = 8, nameHeight = 20;
}  // namespace

void UXShortDefinitionView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    // Both sizes stop at zero, so a frame smaller than the insets never gives a label a negative
    // size. A 320 by 80 frame gives labels 304 wide, the title from 4 to 24 and the body 52 high
    // from 24 to 76, which leaves 4 points below.
    const GFFloat width = std::max<GFFloat>(0, frame.size.width - 2 * inset);
    _dictionaryLabel = UXLabel::make({{inset, 4}, {width, nameHeight}});
    _dictionaryLabel->setFont(UXFont::boldSystemFontOfSize(15));
    _dictionaryLabel->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
    _definitionTextView = UXLabel::make({{inset, 4 + nameHeight}, {width, std::max<GFFloat>(0, frame.size.height - nameHeight - 8)}});
    _definitionTextView->setNumberOfLines(definitionLines);
    // Only the body grows in height with the view; the title keeps its 20 points.
    _definitionTextView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    addSubview(_dictionaryLabel.get());
    addSubview(_definitionTextView.get());
    setUserInteractionEnabled(false);  // the row takes the taps
    setColors(UXReferenceLibraryViewController::_foregroundColor(), UXReferenceLibraryViewController::_backgroundColor());
}

void UXShortDefinitionView::setDefinition(const UXDictionaryDefinition& definition) {
    _dictionaryLabel->setText(definition.dictionary);
    _definitionTextView->setText(definition.definition);
}

void UXShortDefinitionView::setColors(const Ref<UXColor>& foreground, const Ref<UXColor>& background) {
    setBackgroundColor(background);
    for (UXLabel* label : {_dictionaryLabel.get(), _definitionTextView.get()}) {
        label->setTextColor(foreground);
        label->setBackgroundColor(background);
    }
}

void UXShortDefinitionView::obRegister(OBRegistry& r) {
    r.def<UXShortDefinitionView, UXView>("_UXShortDefinitionView")
        .dispatched("initWithFrame:", &UXShortDefinitionView::impl_initWithFrame)
        .ivar("_definitionTextView", &UXShortDefinitionView::_definitionTextView);
}
