#include "vendord/uploads/MediaSocialAuthenticationResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(MediaSocialAuthenticationResponse);

void MediaSocialAuthenticationResponse::obRegister(OBRegistry& r) {
    r.def<MediaSocialAuthenticationResponse, OBObject>("MediaSocialAuthenticationResponse");
}
