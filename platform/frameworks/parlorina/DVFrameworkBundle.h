#pragma once
// Parlorina, the chat UI framework: its bundle, whose table "Parlorina" holds
// the texts the chat panes share ("DEFAULT_DICTATION_MODE" among them).

class OBBundle;

inline constexpr const char* DVParlorinaBundleIdentifier = "com.orivane.Parlorina";
inline constexpr const char* DVParlorinaStringsTable = "Parlorina";

// The framework's bundle, found once: "Parlorina.bundle" in $VYN_FRAMEWORKS_PATH, else beside the
// executable, else in "../share/vyn" from it; null when none is there.
OBBundle* DVFrameworkBundle();
