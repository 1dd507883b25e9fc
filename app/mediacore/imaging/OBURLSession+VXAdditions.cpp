#include "app/mediacore/imaging/OBURLSession+VXAdditions.h"

#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"

OBURLSession* vx_sharedArtworkSession() {
    // The loading layer caches no responses, so an ephemeral configuration is
    // already one whose URL cache has no capacity in memory or on disk.
    static OBURLSession* session =
        OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration()).leak();
    return session;
}
