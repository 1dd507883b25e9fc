#pragma once
// Registers the smart field category once; the link category, derived from it,
// registers it first (its file may register earlier).
void RVWPSmartFieldAccessibilityRegister();
