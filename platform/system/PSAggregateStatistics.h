#pragma once
// The device's usage counters: named signed 64-bit scalars that any program
// adds to ("com.orivane.Rekeep.BackupCount"), in one SQLite file under the
// root. Each addition is one bound statement that adds in place, so two
// programs counting at once never lose an increment.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

class PSAggregateStatistics : public OBObject {
public:
    // Longer keys are refused: they come from callers' data and each is a row kept for good.
    static constexpr size_t kMaximumKeyLength = 256;

    // Adds the value to the scalar (from zero when new). False for an empty or overlong key, or
    // when the file cannot be written.
    static bool addValue_forScalarKey(int64_t value, std::string_view key);
    static bool setValue_forScalarKey(int64_t value, std::string_view key);
    // 0 for a scalar never counted.
    static int64_t valueForScalarKey(std::string_view key);
    // Key → number, every scalar.
    static OBDictionary allScalars();
    static std::string storePath();

    static void obRegister(OBRegistry&);

private:
    PSAggregateStatistics() = default;
};
