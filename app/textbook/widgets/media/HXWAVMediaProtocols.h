#pragma once
// The messages between a media widget's rep, its transport controller, the
// shared AV controller and the hosts of a full-screen medium and of the
// compact bar's heads-up display. All are sent by name, on the main thread.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

inline constexpr const char* HXWAVTransportControllableProtocol = "HXWAVTransportControllable";
inline constexpr const char* HXWAVMediaListenerProtocol = "HXWAVMediaListener";
inline constexpr const char* HXWAVTransportControllerDelegateProtocol = "HXWAVTransportControllerDelegate";
inline constexpr const char* HXHUDVendingProtocol = "HXHUDVending";

// What the shared controller asks of a medium it knows.
class HXWAVTransportControllable {
public:
    virtual ~HXWAVTransportControllable() = default;
    virtual void togglePlayPause() = 0;        // "togglePlayPause"
    virtual void stop() = 0;                   // "stop"
    virtual OBObject* documentRoot() = 0;      // "documentRoot"
    virtual OBObject* movieLayout() const = 0; // "movieLayout"
};

// The transport controller as its movie layout's rep hears it: time, duration, rate, end and presses.
class HXWAVMediaListener {
public:
    virtual ~HXWAVMediaListener() = default;
    virtual void timeChanged(double seconds) = 0;      // "timeChanged:"
    virtual void durationChanged(double seconds) = 0;  // "durationChanged:"
    virtual void rateChanged(double rate) = 0;         // "rateChanged:"
    virtual void mediaDidPlayToEnd() = 0;              // "mediaDidPlayToEnd"
    virtual void mediaWillBeRemoved() = 0;             // "mediaWillBeRemoved"
    virtual void mediaWasPressed() = 0;                // "mediaWasPressed"
    virtual void playMovie() = 0;                      // "playMovie"
};

void hxwRegisterAVMediaProtocols(OBRegistry& r);
