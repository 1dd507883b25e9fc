#pragma once
// One entry of what a car browses: a container of more entries or a playable
// item, with titles, progress and artwork.

#include "platform/core/OBObject.h"
#include "platform/media/OBMediaItemArtwork.h"

#include <string>

class OBContentItem : public OBObject {
public:
    static Ref<OBContentItem> initWithIdentifier(std::string identifier);

    const std::string& identifier() const noexcept { return _identifier; }
    std::string title, subtitle;
    bool isContainer = false, isPlayable = false, isStreamingContent = false, isExplicitContent = false;
    float playbackProgress = 0;  // 0…1
    Ref<OBMediaItemArtwork> artwork;

    static void obRegister(OBRegistry&);

protected:
    // For entries of an app's own kind, which keep an identifier fixed at creation too.
    explicit OBContentItem(std::string identifier) : _identifier(std::move(identifier)) {}

private:
    std::string _identifier;
};
