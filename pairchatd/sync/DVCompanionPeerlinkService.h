#pragma once
// The daemon's channel: the three sends pairchatd makes to the wrist device —
// the device salt (type 0 on class A, fire-and-forget, the default paired
// device), the suggested-replies archive (a file on class C) and the request to
// remove the dynamic dictionaries (type 3 on class C, to every device).

#include "pairchatd/sync/DVPeerlinkService.h"

class DVCompanionPeerlinkService : public DVPeerlinkService {
public:
    static Ref<DVCompanionPeerlinkService> make() { return makeService<DVCompanionPeerlinkService>(); }

    void sendDeviceSalt(const OBData& salt);        // "sendDeviceSalt:"
    void sendAnswerlyData(const OBURL& archive);    // "sendAnswerlyData:"
    void requestDynamicDictionariesRemoval();

    static void obRegister(OBRegistry&);

protected:
    friend class DVPeerlinkService;
    DVCompanionPeerlinkService() = default;
    void init() override;
};
