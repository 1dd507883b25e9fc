/*
 * Puts three questions about a layout to a widget host by selector, so the host needs no shared
 * C++ interface. Each function keeps its selector in a static, looked up once, and goes through
 * one template that checks the host before sending.
 */
#include "HXWidgetLayoutHost.h"

#include "platform/core/OBRuntime.h"

namespace {
template <class R>
R ask(OBObject* host, OBSel selector, OBObject* layout) {
    if (!host || !obRespondsToSelector(host, selector)) return R{};
    return obSend<R>(host, selector, layout);
}
}  // namespace

int64_t hxWidgetLayoutMode(OBObject* host, OBObject* layout) {
    static const OBSel selector = obSel("widgetLayoutMode:");
    return ask<int64_t>(host, selector, layout);
}

bool hxWidgetLayoutIsCompactFlow(OBObject* host, OBObject* layout) {
    static const OBSel selector = obSel("widgetLayoutIsCompactFlow:");
    return ask<bool>(host, selector, layout);
}

bool hxWidgetLayoutIsReflowablePresentation(OBObject* host, OBObject* layout) {
    static const OBSel selector = obSel("widgetLayoutIsReflowablePresentation:");
    return ask<bool>(host, selector, layout);
}
