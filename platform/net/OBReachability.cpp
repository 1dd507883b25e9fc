/*
 * Works out reachability from the list of network interfaces and posts a notification when the
 * answer changes. The netlink socket opened by startNotifier() serves only as a wake-up: refresh()
 * reads the interfaces anew and postIfChanged() compares the result with the last status posted. A
 * pinned testing status replaces the system's and needs no socket. One mutex guards the pin, the
 * watch, the notifying flag and the last status; methods ending in "Locked" expect it to be held.
 */
#include "platform/net/OBReachability.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

OB_REGISTERS(OBReachability);

namespace {

bool isMobileInterface(std::string_view name) {
    return name.starts_with("wwan") || name.starts_with("rmnet") || name.starts_with("ppp");
}

// getifaddrs() leaves the address null for an interface that has none. An IPv6 link-local address
// is made without any router, so it says nothing about a way out.
bool isRoutable(const sockaddr* address) {
    if (!address) return false;
    if (address->sa_family == AF_INET) return true;
    if (address->sa_family != AF_INET6) return false;
    const auto* a = reinterpret_cast<const sockaddr_in6*>(address);
    return !IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a->sin6_addr);
}

}  // namespace

OBReachability::OBReachability() : _queue(obDispatchQueueCreate("com.orivane.net.reachability")) {}

// leak() gives up the reference, so the object lives until the process ends and callers may keep
// the bare pointer.
OBReachability* OBReachability::reachabilityForInternetConnection() {
    static OBReachability* shared = adopt(new OBReachability()).leak();
    return shared;
}

OBReachabilityStatus OBReachability::systemStatus() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return OBNotReachable;
    OBReachabilityStatus status = OBNotReachable;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // IFF_UP only says that the interface is switched on; IFF_RUNNING adds that its link
        // works.
        bool up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
        if (!up || !isRoutable(i->ifa_addr)) continue;
        // A local network wins and ends the search, while a mobile one is only noted: "rmnet0"
        // followed by "wlan0" gives OBReachableViaWiFi.
        if (!isMobileInterface(i->ifa_name)) {
            status = OBReachableViaWiFi;
            break;
        }
        status = OBReachableViaWWAN;
    }
    freeifaddrs(list);
    return status;
}

OBReachabilityStatus OBReachability::currentReachabilityStatus() const {
    {
        std::lock_guard g(_lock);
        if (_testingStatus) return *_testingStatus;
    }
    return systemStatus();
}

bool OBReachability::startNotifier() {
    std::lock_guard g(_lock);
    if (_notifying) return true;
    _notifying = true;
    // The present status is the baseline, so starting posts nothing. currentReachabilityStatus()
    // cannot be used here, as it would lock the held mutex again.
    _lastPosted = _testingStatus ? *_testingStatus : systemStatus();
    if (_testingStatus || openWatchLocked()) return true;
    _notifying = false;
    return false;
}

void OBReachability::stopNotifier() {
    std::lock_guard g(_lock);
    _notifying = false;
    closeWatchLocked();
}

void OBReachability::setTestingStatus(std::optional<OBReachabilityStatus> status) {
    {
        std::lock_guard g(_lock);
        _testingStatus = status;
        if (!_notifying) return;
        if (status) closeWatchLocked();
        else if (!_watch) openWatchLocked();
    }
    // Outside the block above, because both calls take the lock themselves.
    postIfChanged(currentReachabilityStatus());
}

bool OBReachability::openWatchLocked() {
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0) return false;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    _watch = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fd), 0, _queue.get());
    if (!_watch) {
        ::close(fd);
        return false;
    }
    Ref<OBReachability> self(this);
    obDispatchSourceSetEventHandler(_watch.get(), [self, fd] {
        char buffer[8192];
        // Empties the socket without reading the messages, so a burst of them can end in a single
        // refresh.
        while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
        }
        self->refresh();
    });
    // From here on the source answers for the descriptor: closeWatchLocked() only cancels, and
    // this handler closes.
    obDispatchSourceSetCancelHandler(_watch.get(), [fd] { ::close(fd); });
    obDispatchResume(_watch.get());
    return true;
}

void OBReachability::closeWatchLocked() {
    if (_watch) obDispatchSourceCancel(_watch.get());
    _watch = nullptr;
}

void OBReachability::refresh() { postIfChanged(currentReachabilityStatus()); }

void OBReachability::postIfChanged(OBReachabilityStatus status) {
    {
        std::lock_guard g(_lock);
        if (!_notifying || status == _lastPosted) return;
        _lastPosted = status;
    }
    // Posted with the lock released, so an observer may call back into this object without a
    // deadlock.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBReachabilityChangedNotification, this);
}

void OBReachability::obRegister(OBRegistry& r) {
    r.def<OBReachability, OBObject>("OBReachability")
        .classMethod("reachabilityForInternetConnection", &OBReachability::reachabilityForInternetConnection)
        .exposed("currentReachabilityStatus", &OBReachability::currentReachabilityStatus)
        .exposed("connectionRequired", &OBReachability::connectionRequired)
        .exposed("startNotifier", &OBReachability::startNotifier)
        .exposed("stopNotifier", &OBReachability::stopNotifier)
        .factory({});
}
