#pragma once
// The daemon's data provider for the play-activity feed, which may answer a
// post with no body at all: an empty body reads as an empty answer, anything
// else as the store's property lists do.

#include "vendord/frame/DaemonProtocolDataProvider.h"

class OBRegistry;

class PlayActivityFeedDataProvider : public DaemonProtocolDataProvider {
public:
    static Ref<PlayActivityFeedDataProvider> make() { return adopt(new PlayActivityFeedDataProvider()); }

    static void obRegister(OBRegistry&);

protected:
    PlayActivityFeedDataProvider() = default;
    OBValue decode(const OBData& data, Ref<OBError>* outError) override;
};
