#pragma once
// The answer to a location request: eight doubles, an error code and domain,
// carried as the wrist device gives them. Part of the shared vocabulary;
// pairchatd sends none.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class PemtoMessagesProtoDidFetchCurrentLocation : public OBProtoRecord {
public:
    static Ref<PemtoMessagesProtoDidFetchCurrentLocation> make();

    double locationLatitude() const noexcept { return _doubles[0]; }
    void setLocationLatitude(double value) { setDouble(0, value); }
    void setHasLocationLatitude(bool has) { _hasDouble[0] = has; }
    bool hasLocationLatitude() const noexcept { return _hasDouble[0]; }

    double locationLongitude() const noexcept { return _doubles[1]; }
    void setLocationLongitude(double value) { setDouble(1, value); }
    void setHasLocationLongitude(bool has) { _hasDouble[1] = has; }
    bool hasLocationLongitude() const noexcept { return _hasDouble[1]; }

    double locationAltitude() const noexcept { return _doubles[2]; }
    void setLocationAltitude(double value) { setDouble(2, value); }
    void setHasLocationAltitude(bool has) { _hasDouble[2] = has; }
    bool hasLocationAltitude() const noexcept { return _hasDouble[2]; }

    double locationHorizontalAccuracy() const noexcept { return _doubles[3]; }
    void setLocationHorizontalAccuracy(double value) { setDouble(3, value); }
    void setHasLocationHorizontalAccuracy(bool has) { _hasDouble[3] = has; }
    bool hasLocationHorizontalAccuracy() const noexcept { return _hasDouble[3]; }

    double locationVerticalAccuracy() const noexcept { return _doubles[4]; }
    void setLocationVerticalAccuracy(double value) { setDouble(4, value); }
    void setHasLocationVerticalAccuracy(bool has) { _hasDouble[4] = has; }
    bool hasLocationVerticalAccuracy() const noexcept { return _hasDouble[4]; }

    double locationCourse() const noexcept { return _doubles[5]; }
    void setLocationCourse(double value) { setDouble(5, value); }
    void setHasLocationCourse(bool has) { _hasDouble[5] = has; }
    bool hasLocationCourse() const noexcept { return _hasDouble[5]; }

    double locationSpeed() const noexcept { return _doubles[6]; }
    void setLocationSpeed(double value) { setDouble(6, value); }
    void setHasLocationSpeed(bool has) { _hasDouble[6] = has; }
    bool hasLocationSpeed() const noexcept { return _hasDouble[6]; }

    double locationTimestamp() const noexcept { return _doubles[7]; }
    void setLocationTimestamp(double value) { setDouble(7, value); }
    void setHasLocationTimestamp(bool has) { _hasDouble[7] = has; }
    bool hasLocationTimestamp() const noexcept { return _hasDouble[7]; }

    int32_t errorCode() const noexcept { return _errorCode; }
    void setErrorCode(int32_t value) {
        _errorCode = value;
        _hasErrorCode = true;
    }
    void setHasErrorCode(bool has) { _hasErrorCode = has; }
    bool hasErrorCode() const noexcept { return _hasErrorCode; }

    const std::optional<std::string>& errorDomain() const noexcept { return _errorDomain; }
    void setErrorDomain(std::optional<std::string> value) { _errorDomain = std::move(value); }
    bool hasErrorDomain() const noexcept { return _errorDomain.has_value(); }

    Ref<PemtoMessagesProtoDidFetchCurrentLocation> copy() const;             // "copyWithZone:"
    void copyTo(PemtoMessagesProtoDidFetchCurrentLocation* other) const;     // "copyTo:"
    void mergeFrom(const PemtoMessagesProtoDidFetchCurrentLocation* other);  // "mergeFrom:"
    OBDictionary dictionaryRepresentation() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    // The property names of the eight doubles, by field number less one.
    static const std::array<std::string_view, 8>& doubleNames();

    static void obRegister(OBRegistry&);

private:
    PemtoMessagesProtoDidFetchCurrentLocation() = default;
    void setDouble(size_t index, double value) {
        _doubles[index] = value;
        _hasDouble[index] = true;
    }
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter* writer);

    std::array<double, 8> _doubles{};
    std::array<bool, 8> _hasDouble{};
    int32_t _errorCode = 0;
    bool _hasErrorCode = false;
    std::optional<std::string> _errorDomain;
};
