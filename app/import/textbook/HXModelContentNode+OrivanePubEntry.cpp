/*
 * Keeps a node's entry path, CFI base and package URL in step with a package state, and exposes
 * the path as orivanePubEntryID. The path is stored without its leading slash and the two lookups
 * build their keys from it, so it must be set first.
 */
#include "app/import/textbook/HXModelContentNode+OrivanePubEntry.h"

#include "app/import/textbook/PFQWPackageState.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(hx_registerOrivanePubEntry);

void hx_setOrivanePubEntryID(HXModelContentNode* node, const std::string& entry) {
    if (!node) return;
    std::string path = entry;
    // Only one slash goes: "/text/a.xhtml" is stored as "text/a.xhtml".
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    if (path != node->orivanePubRelativePath()) node->setOrivanePubRelativePath(std::move(path));
}

void hx_setCfiBaseWithState(HXModelContentNode* node, const PFQWPackageState* state) {
    if (!node || !state) return;
    // The spine table's keys start with a slash, so it is put back here. A path not found leaves
    // the CFI base unchanged.
    auto found = state->spineURLToCfi().find("/" + node->orivanePubRelativePath());
    if (found != state->spineURLToCfi().end() && found->second != node->cfiBase()) node->setCfiBase(found->second);
}

bool hx_hasCachedVersionInZip(const HXModelContentNode* node, const PFXArchive* archive) {
    // The trailing slash asks for a directory entry named after the document.
    return node && archive && archive->hasEntry(node->orivanePubRelativePath() + "/");
}

void hx_setOrivanePubURLWithState(HXModelContentNode* node, const PFQWPackageState* state) {
    if (state && hx_hasCachedVersionInZip(node, state->archive())) node->setOrivanePubURL(state->orivanePubZipURL());
}

void hx_registerOrivanePubEntry(OBRegistry& r) {
    r.extend("HXModelContentNode")
        .function("orivanePubEntryID", +[](OBObject* self, OBSel) {
            return static_cast<HXModelContentNode*>(self)->orivanePubRelativePath();
        })
        .function("setOrivanePubEntryID:", +[](OBObject* self, OBSel, std::string entry) {
            hx_setOrivanePubEntryID(static_cast<HXModelContentNode*>(self), entry);
        });
}
