#pragma once
// The layout values of the directory switcher: the bar's height, the switch's
// size and offset, and the lists' side and separator insets, chosen by the
// context's height and width classes, orientation and device.

#include "platform/core/OBObject.h"


class FLSwitcherContentConfiguration : public OBObject {
public:
    FLSwitcherContentConfiguration() = default;
    static Ref<FLSwitcherContentConfiguration> makeWithContext(OBObject* context);
    // The context (a view controller or a view, not retained) whose traits choose the values.
    FLSwitcherContentConfiguration* initWithContext(OBObject* context);
    OBObject* context() const { return _context.lock().get(); }
    void invalidate() {}

    double containerHeight() const;
    double switchHeight() const;
    double switchWidth() const { return 288; }
    double switchYOffset() const;
    double leftInset() const;
    double rightInset() const;
    double leftSeparatorInset() const;
    double rightSeparatorInset() const;

    static void obRegister(OBRegistry&);

private:
    bool compactHeight() const;
    // The four insets on a regular height: the same each side except on a large tablet in landscape.
    double sideInset(bool left) const;

    Weak<OBObject> _context;
};
