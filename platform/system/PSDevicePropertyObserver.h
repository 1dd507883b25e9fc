#pragma once
// Hears the changes of one device property made by any program of the root.
// The handler runs on the queue given with the key's new value (null once
// unset); it stops when the observer is cancelled or freed.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

class PSDevicePropertyObserver : public OBObject {
public:
    using Handler = std::function<void(const OBValue& value)>;
    // Null for a key that is not a plain name or when the hub cannot be reached.
    static Ref<PSDevicePropertyObserver> make(std::string_view key, OBDispatchQueue* queue, Handler handler);
    ~PSDevicePropertyObserver() override;

    const std::string& key() const { return _key; }
    void cancel();

    static void obRegister(OBRegistry&);

private:
    explicit PSDevicePropertyObserver(std::string_view key) : _key(key) {}
    std::string _key;
    int _token = -1;
};
