#pragma once
// What folians-book's reader commands share: the device a window stands for,
// the main loop run until something is done, the book opened into the
// flowing-book reader through the plug-in registry, and the JSON answer.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class DXEpubInfoSource;
class FLFlowingBookViewController;

// A tablet from 768 points on the shorter side, else a phone, drawn at one pixel a point.
void foliansBookTakeDevice(double width, double height);
// Runs the main loop until `done` answers true or `bound` seconds have gone; answers whether it was done.
bool foliansBookRunUntil(const std::function<bool()>& done, double bound);
// The reader of the book as the plug-in makes it, or none and the error.
Ref<FLFlowingBookViewController> foliansBookOpenReader(const std::string& path, DXEpubInfoSource* database, Ref<OBError>* error);
// The value as one line of JSON on standard output; answers the exit status.
int foliansBookPrintJSON(const OBValue& value);
