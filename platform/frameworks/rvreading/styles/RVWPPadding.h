/*
 * Holds four distances that are set once in the private constructor and then only read. Objects
 * are made through makeWithTop_left_bottom_right, which zero uses too, and come back in a Ref.
 */
#pragma once
// Padding on four sides, points. Immutable; equal by value.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVWPPadding : public OBObject {
public:
    // The order is top, left, bottom, right, not clockwise as in CSS; with four doubles the
    // compiler cannot notice a swap.
    static Ref<RVWPPadding> makeWithTop_left_bottom_right(double top, double left, double bottom, double right) {
        return adopt(new RVWPPadding(top, left, bottom, right));
    }
    // Each call makes a new object, so test for zero padding with isEqual, not by pointer.
    static Ref<RVWPPadding> zero() { return makeWithTop_left_bottom_right(0, 0, 0, 0); }
    double top() const noexcept { return _top; }
    double left() const noexcept { return _left; }
    double bottom() const noexcept { return _bottom; }
    double right() const noexcept { return _right; }

    bool isEqual(const OBObject* other) const override;
    static void obRegister(OBRegistry&);

private:
    RVWPPadding(double top, double left, double bottom, double right)
        : _top(top), _left(left), _bottom(bottom), _right(right) {}
    double _top, _left, _bottom, _right;
};
