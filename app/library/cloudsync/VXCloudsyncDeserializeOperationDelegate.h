#pragma once
// Told once every value of a response has been merged.

class VXCloudSyncDeserializer;

class VXCloudsyncDeserializeOperationDelegate {
public:
    virtual ~VXCloudsyncDeserializeOperationDelegate() = default;
    // "deserializeOperationDidFinish:shouldReschedule:"
    virtual void deserializeOperationDidFinish_shouldReschedule(VXCloudSyncDeserializer* deserializer, bool reschedule) = 0;
};
