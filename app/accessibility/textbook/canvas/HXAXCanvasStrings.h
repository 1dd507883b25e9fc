#pragma once
// The textbook's spoken words these categories use, from the "HXAccessibility"
// table of this library's bundle (the app's main bundle may replace any).

#include <string>

std::string HXAXCanvasLocalizedString(const std::string& key);
