#pragma once
// The bundle's exported symbols: the bundle itself and the messages app's
// alert keys that settings code elsewhere shares with the pane.

#include <cstddef>
#include <string_view>

class OBBundle;

inline constexpr std::string_view DVQSBundleIdentifier = "com.orivane.Pairchatprefs";

extern "C" {
// This bundle, looked up once by its identifier.
OBBundle* DVQSFrameworkBundle();
extern const long kDefaultNumberOfSMSAlerts;
extern const char* const kIncomingMessageAlertCount;
extern const char* const kIncomingMessageAlertFiltration;
extern const char* const kIncomingMessageAlertFiltrationGroup;
}
