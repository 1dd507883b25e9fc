#pragma once
// A widget's layout whose geometry depends on where the widget stands: it keeps
// the delegate it is given (weakly) and is expanded exactly in mode 1.

#include "platform/core/OBObject.h"

class HXWWidgetLayout {
public:
    virtual ~HXWWidgetLayout() = default;
    virtual bool isExpanded() const = 0;                  // "isExpanded"
    virtual bool isCompactFlowPresentation() const = 0;   // "isCompactFlowPresentation"
    virtual bool isReflowablePresentation() const = 0;    // "isReflowablePresentation"
    virtual OBObject* delegate() const = 0;               // "delegate"
    virtual void setDelegate(OBObject* delegate) = 0;     // "setDelegate:", weak
};
