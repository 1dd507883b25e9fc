#pragma once
// What a study card's info says for the screen reader, each side a description and a hint:
// "hxaxFrontDescription", "hxaxFrontHint", "hxaxBackDescription", "hxaxBackHint" (all required strings).
class OBRegistry;
class OBProtocol;

inline constexpr const char* kHXAccessibilityNoteCardInfoProtocol = "HXAccessibilityNoteCardInfo";
// Declared once, before the first card info category adopts it.
OBProtocol* hxaxDeclareNoteCardInfoProtocol(OBRegistry& registry);
