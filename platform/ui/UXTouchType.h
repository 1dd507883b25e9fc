#pragma once
// What touches the screen: a finger on it (direct), a pointer away from it
// (indirect) or a stylus. A touch keeps the type it began with; a recognizer
// takes only the types it allows (every type unless told), and a touch
// driver puts down touches of the type it is set to (direct unless told).
#include <cstdint>
#include <vector>

class UXGestureRecognizer;
class UXTouch;
class UXTouchDriver;

enum UXTouchType : int64_t {
    UXTouchTypeDirect = 0,
    UXTouchTypeIndirect = 1,
    UXTouchTypeStylus = 2,
};

UXTouchType uxTouchType(const UXTouch* touch);
void uxSetTouchType(UXTouch* touch, UXTouchType type);

// An empty list allows every type.
std::vector<UXTouchType> uxAllowedTouchTypes(const UXGestureRecognizer* recognizer);
void uxSetAllowedTouchTypes(UXGestureRecognizer* recognizer, const std::vector<UXTouchType>& types);
bool uxRecognizerAllowsTouch(const UXGestureRecognizer* recognizer, const UXTouch* touch);

UXTouchType uxTouchDriverTouchType(const UXTouchDriver* driver);
void uxSetTouchDriverTouchType(UXTouchDriver* driver, UXTouchType type);
