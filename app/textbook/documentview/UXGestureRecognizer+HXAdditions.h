#pragma once
// The textbook's gesture-recognizer addition: calling a recognizer off. From
// possible it fails, from began or changed it is cancelled; an ended, failed or
// cancelled one is left as it is. Registered as "cancel" on every recognizer,
// so a subclass may answer it its own way (send it by name to reach that).

class UXGestureRecognizer;

// The addition's own step, for subclasses that go on with it.
void hx_cancelGestureRecognizer(UXGestureRecognizer* recognizer);
// "cancel" sent through the runtime: a subclass's own answer when it has one.
void hx_sendCancel(UXGestureRecognizer* recognizer);
