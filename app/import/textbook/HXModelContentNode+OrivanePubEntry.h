#pragma once
// The content node's place in its package, as the navigation reader gives it:
// its entry path, its package, and the CFI base of its spine item.

#include <string>

class HXModelContentNode;
class OBRegistry;
class PFQWPackageState;
class PFXArchive;

// "setOrivanePubEntryID:": one leading "/" is dropped.
void hx_setOrivanePubEntryID(HXModelContentNode* node, const std::string& entry);
// "setCfiBaseWithState:": the spine CFI of "/" and the entry path, when the spine has it.
void hx_setCfiBaseWithState(HXModelContentNode* node, const PFQWPackageState* state);
// "hasCachedVersionInZip:": whether the archive holds a folder named the entry path.
bool hx_hasCachedVersionInZip(const HXModelContentNode* node, const PFXArchive* archive);
// "setOrivanePubURLWithState:": the package URL, when the archive holds a cached version.
void hx_setOrivanePubURLWithState(HXModelContentNode* node, const PFQWPackageState* state);

// Registers the four on HXModelContentNode, by name.
void hx_registerOrivanePubEntry(OBRegistry& registry);
