#pragma once
// The importer's addition to the glossary: where its package lies, taken from the package reading state
// when the navigation reader meets the glossary's navigation point, so entry bodies can be read later.

class HXModelGlossary;
class OBRegistry;
class PFQWPackageState;

// "setOrivanePubURLWithState:": the state's package URL; nothing changes when it is the one held.
void hx_setOrivanePubURLWithState(HXModelGlossary* glossary, const PFQWPackageState* state);

// Registers it on HXModelGlossary, by name.
void hx_registerGlossaryOrivanePubReading(OBRegistry& registry);
