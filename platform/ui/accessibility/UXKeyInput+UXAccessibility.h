#pragma once
// Quick speak over text: a text view's or a field's selection as a range in
// UTF-16 units that can be read and set, its selected text as what quick
// speak would say (never a secure field's), and the speak and pause actions
// that the callout bar and the edit menu send up the responder chain.

class OBRegistry;

void uxRegisterTextInputAccessibility(OBRegistry& r);
