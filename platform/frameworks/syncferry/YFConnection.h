#pragma once
// The device's connection to the desktop's media sync ("<root>/var/run/syncferry.sock",
// served by syncferry-sim here). Lines both ways: the device sends "REGISTER <dataclass>" and
// "PRIORITIZE <dataclass> <identifier>"; the desktop sends "PROGRESS <json>" ({"Dataclass",
// "Enabled"}) and "ASSETS <json>" (an array of transfers). The delegate hears them on the
// connection's serial queue, and `connectionWasInterrupted:` once when the desktop goes.

#include "YFAsset.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class YFConnection;

class YFConnectionDelegate {
public:
    virtual ~YFConnectionDelegate() = default;
    virtual void connection_updatedProgress(YFConnection*, const OBDictionary&) {}
    virtual void connection_updatedAssets(YFConnection*, const std::vector<Ref<YFAsset>>&) {}
    virtual void connectionWasInterrupted(YFConnection*) {}
};

class YFConnection : public OBObject {
public:
    static Ref<YFConnection> make();
    ~YFConnection() override;
    static std::string socketPath();

    void setDelegate(OBObject* delegate);
    // Connects when not yet connected; false when the desktop is not there.
    bool registerForAssetProgressForDataclass(const std::string& dataclass);
    bool prioritizeAsset_forDataclass(const std::string& identifier, const std::string& dataclass);

    // Bounds on what the desktop may send.
    static constexpr size_t kMaximumLineBytes = 4u << 20;
    static constexpr size_t kMaximumAssets = 10000;

    static void obRegister(OBRegistry&);

private:
    YFConnection();
    bool connect();
    bool send(const std::string& line);
    void received(const std::string& line);
    void interrupted();

    struct Reader;
    std::mutex _mutex;
    int _fd = -1;
    std::shared_ptr<Reader> _reader;
    Ref<OBDispatchQueue> _queue;
    std::mutex _delegateMutex;  // set from any thread, read on the queue
    OBWeakDelegate<YFConnectionDelegate> _delegate;
    OBWeakDelegate<YFConnectionDelegate> delegate();
};
