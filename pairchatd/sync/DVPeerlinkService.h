#pragma once
// The daemon's two Peerlink services and the sends on them: serialised records
// (one send per destination, priority 200) and files to the default paired
// device. Sends run on the caller's thread; Peerlink queues the message.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"
#include "platform/frameworks/peerlink/PeerlinkServiceDelegate.h"

#include <string_view>

class OBRegistry;
class OBURL;

inline constexpr std::string_view DVPeerlinkClassAServiceIdentifier = "com.orivane.private.corrix.tapdeck.classa";
inline constexpr std::string_view DVPeerlinkClassCServiceIdentifier = "com.orivane.private.corrix.messages";
inline constexpr int64_t DVPeerlinkSendPriority = 200;

class DVPeerlinkService : public OBObject, public PeerlinkServiceDelegate {
public:
    static Ref<DVPeerlinkService> make() { return makeService<DVPeerlinkService>(); }

    PeerlinkService* classAService() const { return _classAService.get(); }
    void setClassAService(PeerlinkService* service) { _classAService = Ref<PeerlinkService>(service); }
    PeerlinkService* classCService() const { return _classCService.get(); }
    void setClassCService(PeerlinkService* service) { _classCService = Ref<PeerlinkService>(service); }
    OBDispatchQueue* queue() const { return _queue.get(); }
    void setQueue(OBDispatchQueue* queue) { _queue = Ref<OBDispatchQueue>(queue); }

    // True when every send succeeded (also when there was no destination); the first failure ends the loop.
    bool sendProtobufData_type_service_fireAndForget_includeInactiveDevices(const OBData& data, uint64_t type,
                                                                             PeerlinkService* service, bool fireAndForget,
                                                                             bool includeInactiveDevices);
    bool sendFile_onService(const OBURL& file, PeerlinkService* service);

    static void obRegister(OBRegistry&);

protected:
    DVPeerlinkService() = default;
    // "init": both services and the delegate queue; a subclass adds to it.
    virtual void init();
    template <class T>
    static Ref<T> makeService() {
        Ref<T> service = adopt(new T());
        service->init();
        return service;
    }

private:
    Ref<PeerlinkService> _classAService;
    Ref<PeerlinkService> _classCService;
    Ref<OBDispatchQueue> _queue;
};
