#pragma once
// The locale the framework writes dates for people in (a backup copy's display name).

#include <string>

// The device's current locale identifier ("en_US").
std::string RKLocale();
