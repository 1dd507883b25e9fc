#pragma once
// The `link` element of a textbook content document: SVG definitions, style
// sheets into each layout their "media" serves (flow first), and the line-hint
// file of the layouts it serves. Its path must stay inside the package: one
// that climbs out, is absolute or has a scheme reads nothing, logged (the
// archive refuses an entry that reaches out through a link).

#include "app/import/styles/PFXLink.h"

#include <optional>
#include <string>

class OBRegistry;
class PFQWContentState;

class PFQWHeadLink : public PFXLink {
public:
    // A hint file's property list is read whole: past this it is refused, logged.
    static constexpr uint64_t kMaximumHintFileBytes = 64ull << 20;

    static Ref<PFQWHeadLink> make() { return adopt(new PFQWHeadLink()); }
    // "loadHintsFrom:contentState:": the hint file's root into each layout the media serves; a
    // missing or unreadable file changes nothing.
    static void loadHintsFrom_media_contentState(const std::string& href, const std::optional<std::string>& media,
                                                 PFQWContentState* state);
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState*) override {}

    static void obRegister(OBRegistry&);

private:
    PFQWHeadLink() = default;
};
