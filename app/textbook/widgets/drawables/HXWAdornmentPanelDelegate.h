#pragma once
// What an adornment panel asks its owner (the adornment controller): its
// least height and width, the font of its text, its frame for a content size,
// whether frame changes animate, the title's indent and the backdrop's tone; and
// the notice that it laid out. Panels are 0 top, 1 bottom, 2 control.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <string>

class HXWAdornmentPanel;

inline constexpr const char* HXWAdornmentPanelDelegateProtocol = "HXWAdornmentPanelDelegate";

class HXWAdornmentPanelDelegate {
public:
    virtual ~HXWAdornmentPanelDelegate() = default;
    virtual double adornmentPanelMinHeight(HXWAdornmentPanel* panel) = 0;       // "adornmentPanelMinHeight:"
    virtual double adornmentPanelWidth(HXWAdornmentPanel* panel) = 0;           // "adornmentPanelWidth:"
    virtual double adornmentPanelFontSize(HXWAdornmentPanel* panel) = 0;        // "adornmentPanelFontSize:"
    virtual std::string adornmentPanelFontName(HXWAdornmentPanel* panel) = 0;   // "adornmentPanelFontName:"; empty keeps the text's
    virtual GFRect adornmentPanel_frameForSize(HXWAdornmentPanel* panel, GFSize size) = 0;  // "adornmentPanel:frameForSize:"
    virtual bool adornmentDisablePanelAnimation(HXWAdornmentPanel* panel) = 0;  // "adornmentDisablePanelAnimation:"
    virtual void adornmentPanelDidLayout(HXWAdornmentPanel* panel) = 0;         // "adornmentPanelDidLayout:"
    virtual double adornmentPanelTitleLeftIndent(HXWAdornmentPanel* panel) = 0;  // "adornmentPanelTitleLeftIndent:"
    // "adornmentPanelBackgroundAppearance:": 0 dark, 1 light.
    virtual int64_t adornmentPanelBackgroundAppearance(HXWAdornmentPanel* panel) = 0;
};
