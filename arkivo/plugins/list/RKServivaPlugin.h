#pragma once
// Tells the service-plan diagnostics how each backup and restore ended: the
// kind of run and the code of its error (0 for none).

#include "arkivo/plugins/RKPlugin.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class RKServivaPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKServivaPlugin> make() { return adopt(new RKServivaPlugin); }

    Ref<OBError> endedBackupWithEngine_error(RKEngine* engine, OBError* error) override;
    Ref<OBError> endedRestoreWithEngine_error(RKEngine* engine, OBError* error) override;
    // Logs ["backup", subtype, code] for the diagnostics.
    void logEventWithSubtype_code(const std::string& subtype, int64_t code);

    static void obRegister(OBRegistry&);

private:
    RKServivaPlugin() = default;
};
