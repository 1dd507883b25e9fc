#pragma once
// The framework's behaviour settings, read once from the preference domain
// "com.orivane.Rekeep": SQL tracing ("SQLTrace", off) and the manifest
// database's write batches ("SQLBatchTime", 1 second; "SQLBatchCount", 1000 changes).

#include "platform/core/OBObject.h"

class OBRegistry;

class RKBehaviorOptions : public OBObject {
public:
    static RKBehaviorOptions* sharedOptions();
    // Options as they stand in the preference domain now (tests make their own).
    static Ref<RKBehaviorOptions> make();

    bool sqlTrace() const noexcept { return _sqlTrace; }
    double sqlBatchTime() const noexcept { return _sqlBatchTime; }
    int sqlBatchCount() const noexcept { return _sqlBatchCount; }

    static void obRegister(OBRegistry&);

private:
    RKBehaviorOptions() = default;
    bool _sqlTrace = false;
    double _sqlBatchTime = 1.0;
    int _sqlBatchCount = 1000;
};

inline constexpr const char* RKBehaviorOptionsDomain = "com.orivane.Rekeep";
