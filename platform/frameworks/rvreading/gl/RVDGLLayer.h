#pragma once
// A layer whose frames are drawn with OpenGL ES. On every frame of the display link (the
// media clock), with its own context current and its frame buffer bound, it asks its
// animation delegate "shouldDrawFrameAtLayerTime:" and then "drawFrameAtLayerTime:"; the
// frame is read back into the layer's contents, so the layer renderer shows it like any
// other layer. Without a GL context it draws nothing and keeps the error. When its frame
// buffer must be remade (a new size or scale), the delegate hears "displayMaskDidChange"
// first, so an effect can give back what it made for the old one.

#include "platform/ui/UXLayer.h"

#include <mutex>

class GLContext;
class OBError;
class OBRegistry;
class RVDGLFrameBuffer;
class UXDisplayLink;

class RVDGLLayer : public UXLayer {
public:
    // "initWithFrame:isOpaque:delegate:".
    static Ref<RVDGLLayer> makeWithFrame(GFRect frame, bool opaque, OBObject* delegate);
    ~RVDGLLayer() override;

    OBObject* animationDelegate() const;
    void setAnimationDelegate(OBObject* delegate);
    GLContext* context() const noexcept { return _context.get(); }
    const Ref<OBError>& error() const noexcept { return _error; }
    // "setCurrentContext": false without a context.
    bool setCurrentContext();
    // The frame buffer drawn into: the layer's bounds in pixels (made on first need).
    RVDGLFrameBuffer* frameBuffer();

    // "displayAtCurrentLayerTime": one frame now, at the layer's local time.
    void displayAtCurrentLayerTime();
    // One frame at the time given; true when the delegate drew one.
    bool displayAtLayerTime(double time);
    // "startAnimation" / "stopAnimation": frames on every display-link tick in between.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const noexcept { return _link != nullptr; }
    // "teardown": stops, frees the frame buffer and the context, and forgets the delegate.
    void teardown();
    int64_t framesDrawn() const noexcept { return _framesDrawn; }
    // "lock" / "unlock": held around work on the layer's GL objects that must not meet a frame (an
    // effect's end hook and the release of its textures); recursive, so a frame drawn inside is fine.
    void lock() { _lock.lock(); }
    void unlock() { _lock.unlock(); }

    static void obRegister(OBRegistry&);

protected:
    RVDGLLayer();

private:
    void displayLinkDidFire(UXDisplayLink* link);  // "p_displayLinkDidFire:"

    Ref<GLContext> _context;
    Ref<OBError> _error;
    Ref<RVDGLFrameBuffer> _frameBuffer;
    Weak<OBObject> _delegate;
    Ref<UXDisplayLink> _link;
    int64_t _framesDrawn = 0;
    std::recursive_mutex _lock;
};
