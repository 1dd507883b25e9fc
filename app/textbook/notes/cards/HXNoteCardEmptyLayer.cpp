#include "HXNoteCardEmptyLayer.h"

#include "HXInteractiveButtonLayer.h"
#include "HXNoteCardLayoutContext.h"
#include "HXStudyOptions.h"

#include "app/textbook/documentview/HXMultiLineLabel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUFont.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTextLayout.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXNoteCardEmptyLayer);

namespace {
GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->scale() : 1;
}

Ref<HXMultiLineLabel> makeMessageLabel(const std::string& text, double fontSize, double grey, double minLineHeight) {
    Ref<HXMultiLineLabel> label = HXMultiLineLabel::make();
    Ref<RVUFont> font = RVUFont::systemFontOfSize(fontSize);
    label->setFont(font.get());
    label->setTextColor(RVUColor::colorWithWhite_alpha(grey, 1).get());
    label->setTextShadowColor(RVUColor::whiteColor().get());
    label->setTextShadowOffset({0, 1});
    label->setBackgroundColor(GFColor::clear());
    label->setAlignment(1);
    label->setLineHeight(std::max<double>(font->uxFont()->lineHeight(), minLineHeight));
    label->setContentsScale(screenScale());
    label->setText(text);
    return label;
}

// The bundle's button background drawn to the button's size.
Ref<RVUImage> stretched(const char* name, GFSize size) {
    Ref<RVUImage> image = RVUImage::imageNamed_inBundle(name, HXBundle());
    if (!image || !image->GFImageForNaturalSize() || !(size.width > 0) || !(size.height > 0)) return image;
    return RVUImage::imageWithSize_drawnUsingBlock(size, [image, size](GFContext& context) {
        context.drawImage({{0, 0}, size}, *image->GFImageForNaturalSize());
    });
}

GFRect centredX(GFRect r, double width) { return {{(width - r.size.width) / 2, r.origin.y}, r.size}; }
}  // namespace

Ref<HXNoteCardEmptyLayer> HXNoteCardEmptyLayer::makeWithStudyOptions(HXStudyOptions* options, bool unfilteredContentAvailable) {
    Ref<HXNoteCardEmptyLayer> layer = adopt(new HXNoteCardEmptyLayer());
    layer->_studyOptions = Ref<HXStudyOptions>(options);
    layer->_isUnfilteredContentAvailable = unfilteredContentAvailable;
    layer->buildLabels();
    if (unfilteredContentAvailable) layer->buildButton();
    return layer;
}

void HXNoteCardEmptyLayer::buildLabels() {
    const bool hidden = _isUnfilteredContentAvailable;
    const std::string heading = HXLocalizedString(hidden ? "You\\U2019ve hidden all study cards." : "This chapter doesn\\U2019t have study cards.");
    const std::string body = hidden ? HXLocalizedString("To view your study cards\\U002C tap View All Cards\\U002C") + "\n" +
                                          HXLocalizedString("or tap the gear icon for more options.")
                                    : HXLocalizedString("Study cards are only available for chapters with") + "\n" +
                                          HXLocalizedString("highlights\\U002C notes\\U002C or glossary terms.");
    _headingLabel = makeMessageLabel(heading, 50, double(52 / 255.0f), 50);
    _bodyLabel = makeMessageLabel(body, 25, double(2 / 3.0f), 33);
    _bodyLabel->setTextShadowBlur(1);
    addSublayer(_headingLabel.get());
    addSublayer(_bodyLabel.get());
}

void HXNoteCardEmptyLayer::buildButton() {
    const std::string title = HXLocalizedString("View All Cards");
    Ref<RVUFont> font = RVUFont::systemFontOfSize(14);
    const GFSize titleSize = UXTextLayout::make(title, font->uxFont().get(), nullptr, 0, 1, UXLineBreakByClipping)->size();
    _buttonSize = {std::ceil(titleSize.width) + 34, 35};
    _viewAllCardsButton = HXInteractiveButtonLayer::make();
    _viewAllCardsButton->setTitle(title);
    _viewAllCardsButton->setTitleFont(font.get());
    _viewAllCardsButton->setNormalBackgroundImage(stretched("NoNotes-Button-N", _buttonSize).get());
    _viewAllCardsButton->setPressedBackgroundImage(stretched("NoNotes-Button-P", _buttonSize).get());
    _viewAllCardsButton->setTitleColor(RVUColor::colorWithWhite_alpha(146 / 255.0, 1).get());
    _viewAllCardsButton->setTitleShadowColor(RVUColor::colorWithWhite_alpha(1, 0.5).get());
    _viewAllCardsButton->setTitleShadowOffset({0, -1});
    _viewAllCardsButton->setTitleShadowBlurRadius(1);
    _viewAllCardsButton->setScale(scale());
    _viewAllCardsButton->setTarget_action(this, obSel("viewAllCards:"));
    addSublayer(_viewAllCardsButton.get());
}

double HXNoteCardEmptyLayer::scale() const { return layoutContext() ? layoutContext()->scale() : 1.0; }

void HXNoteCardEmptyLayer::viewAllCards(OBObject*) {
    if (_studyOptions) _studyOptions->showAll();
}

void HXNoteCardEmptyLayer::setLayoutContext(HXNoteCardLayoutContext* context) {
    HXNoteCardBodyLayer::setLayoutContext(context);
    const double s = scale();
    _headingLabel->setScale(s);
    _bodyLabel->setScale(s);
    if (_viewAllCardsButton) _viewAllCardsButton->setScale(s);
}

GFSize HXNoteCardEmptyLayer::sizeThatFits(GFSize size) {
    return {size.width, layoutContext() ? layoutContext()->noteCardBodyHeight() : size.height};
}

std::vector<Ref<UXLayer>> HXNoteCardEmptyLayer::interactiveLayers() {
    if (!_viewAllCardsButton) return {};
    return {_viewAllCardsButton};
}

// The heading and the help are centred as one block; the button hangs below them outside the centring.
void HXNoteCardEmptyLayer::impl_layoutSublayers() {
    const double s = scale();
    const GFRect b = bounds();
    const double W = b.size.width, H = b.size.height;
    for (HXMultiLineLabel* label : {_headingLabel.get(), _bodyLabel.get()}) {
        label->setFrame(frame());
        label->resizeToFitCurrentWidth();
    }
    const double headingH = _headingLabel->bounds().size.height, bodyH = _bodyLabel->bounds().size.height;
    GFRect heading = centredX(_headingLabel->frame(), W);
    heading.origin.y = (H - (2 * s + headingH + bodyH)) / 2;
    _headingLabel->setFrame(RVDRoundedRect(heading));
    GFRect body = centredX(_bodyLabel->frame(), W);
    body.origin.y = GFRectGetMaxY(heading) + 2 * s;
    _bodyLabel->setFrame(RVDRoundedRect(body));
    if (_viewAllCardsButton) {
        const GFSize size{_buttonSize.width * s, _buttonSize.height * s};
        _viewAllCardsButton->setFrame(RVDRoundedRect({{(W - size.width) / 2, GFRectGetMaxY(body) + 93 * s}, size}));
    }
}

void HXNoteCardEmptyLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardEmptyLayer;
    r.def<C, HXNoteCardBodyLayer>("HXNoteCardEmptyLayer")
        .factory({})
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_studyOptions", &C::_studyOptions)
        .ivar("_headingLabel", &C::_headingLabel)
        .ivar("_bodyLabel", &C::_bodyLabel)
        .ivar("_viewAllCardsButton", &C::_viewAllCardsButton)
        .ivar("_isUnfilteredContentAvailable", &C::_isUnfilteredContentAvailable)
        .ivar("_buttonSize", &C::_buttonSize)
        .exposed("viewAllCards:", &C::viewAllCards);
}
