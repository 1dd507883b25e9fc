#pragma once
// The store's client identifier header for a bundle identifier: the store
// knows its clients by their last name component ("com.orivane.Folians" → "Folians").

#include <string>
#include <string_view>

std::string VIClientIdentifierForBundleIdentifier(std::string_view bundleIdentifier);
