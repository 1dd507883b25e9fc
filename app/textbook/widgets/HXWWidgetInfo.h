#pragma once
// A widget's info: the engine info that carries an adornment (title, caption,
// background, exterior wrap). A layout whose info is not one has no exterior wrap.

#include "platform/core/OBObject.h"

class HXWWidgetAdornmentInfo;

class HXWWidgetInfo {
public:
    virtual ~HXWWidgetInfo() = default;
    virtual HXWWidgetAdornmentInfo* adornmentInfo() const = 0;               // "adornmentInfo"
    virtual void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) = 0;  // "setAdornmentInfo:"
};
