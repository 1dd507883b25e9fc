#include "platform/frameworks/vxcommoncore/DXAnnotationMarker.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <cmath>

OB_REGISTERS(DXAnnotationMarker);

Ref<DXAnnotationMarker> DXAnnotationMarker::initWithAnnotationStyle_contentScale(int32_t style, GFFloat contentScale) {
    Ref<DXAnnotationMarker> m = adopt(new DXAnnotationMarker());
    m->_style = style;
    m->_layer = UXLayer::make();
    m->_layer->setContentsScale(contentScale > 0 ? contentScale : 1);
    m->restyle();
    return m;
}

DXAnnotationMarker::~DXAnnotationMarker() = default;

void DXAnnotationMarker::setPageTheme(int64_t pageTheme) {
    _pageTheme = pageTheme;
    restyle();
}

void DXAnnotationMarker::setViewScale(GFFloat scale) {
    _viewScale = std::isfinite(scale) && scale > 0 ? scale : 1;
    restyle();
}

void DXAnnotationMarker::setEffect(int32_t effect) {
    _effect = effect;
    restyle();
}

void DXAnnotationMarker::restyle() {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    const GFSize size = imageSize();
    _layer->setBounds({{0, 0}, {size.width * _viewScale, size.height * _viewScale}});
    _layer->setCornerRadius(4 * _viewScale);
    Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme(_style, _pageTheme);
    if (!theme) theme = DXAnnotationTheme::yellowTheme(_pageTheme);
    _layer->setBackgroundColor(theme->noteFillColor()->gfColor());
    _layer->setBorderColor(theme->highlightColor()->gfColor());
    _layer->setBorderWidth(_effect == 1 ? 2 * _viewScale : 0);
    UXTransaction::commit();
}

void DXAnnotationMarker::obRegister(OBRegistry& r) {
    using C = DXAnnotationMarker;
    r.def<C, OBObject>("DXAnnotationMarker")
        .property("pageTheme", &C::pageTheme, &C::setPageTheme)
        .property("viewScale", &C::viewScale, &C::setViewScale)
        .property("effect", &C::effect, &C::setEffect);
}
