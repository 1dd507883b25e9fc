#pragma once
// The books views' own pictures ship in this library's bundle; the main bundle may replace any
// of them by name.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBBundle;
class UXImage;
class UXTraitCollection;

OBBundle* flBooksViewsBundle();
Ref<UXImage> flBooksViewsImage(std::string_view name, UXTraitCollection* traits = nullptr);
// The main bundle's text for the key when it has one, else the books views' own, else the key.
std::string flBooksViewsString(std::string_view key);
