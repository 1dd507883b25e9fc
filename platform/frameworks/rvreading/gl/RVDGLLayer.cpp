/*
 * Lets a delegate draw frames with GL into an off-screen buffer and publishes each one as the
 * layer's contents. A display-link tick leads through displayAtCurrentLayerTime to
 * displayAtLayerTime, which readies the context and buffer, asks the delegate, clears, lets it
 * draw and reads the pixels back. The buffer is remade on demand when the pixel size changes.
 * Delegate calls can re-enter the layer, so the lock is recursive and the state is checked again
 * after drawing. Teardown is final, as the context is made only in the constructor.
 */
#include "RVDGLLayer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLTextureInfo.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLReadback.h"
#include "platform/ui/UXDisplayLink.h"

#include <cmath>

OB_REGISTERS(RVDGLLayer);

// On failure the context stays null and the error is kept; setCurrentContext then returns false
// and no frame is drawn.
RVDGLLayer::RVDGLLayer() { _context = GLContext::make(&_error); }

Ref<RVDGLLayer> RVDGLLayer::makeWithFrame(GFRect frame, bool opaque, OBObject* delegate) {
    Ref<RVDGLLayer> layer = adopt(new RVDGLLayer());
    layer->setFrame(frame);
    layer->setOpaque(opaque);
    layer->setAnimationDelegate(delegate);
    return layer;
}

RVDGLLayer::~RVDGLLayer() { teardown(); }

// The strong reference ends with this call, so the pointer returned does not keep the delegate
// alive.
OBObject* RVDGLLayer::animationDelegate() const { return _delegate.lock().get(); }

void RVDGLLayer::setAnimationDelegate(OBObject* delegate) { _delegate = delegate; }

bool RVDGLLayer::setCurrentContext() { return _context && _context->makeCurrent(&_error); }

RVDGLFrameBuffer* RVDGLLayer::frameBuffer() {
    GFRect b = bounds();
    GFFloat scale = contentsScale() > 0 ? contentsScale() : 1;
    // Rounded up here as makeWithSize does: 33.3 points at scale 2 give 67 pixels. Comparing an
    // unrounded 66.6 with the stored 67 would remake the buffer on every call.
    GFSize pixels = GFSizeMake(std::ceil(b.size.width * scale), std::ceil(b.size.height * scale));
    if (_frameBuffer && _frameBuffer->size() == pixels) return _frameBuffer.get();
    // Skipped for the first buffer, when the delegate has nothing to give back.
    if (_frameBuffer) {
        static const OBSel maskChanged = obSel("displayMaskDidChange");
        std::lock_guard hold(_lock);
        Ref<OBObject> delegate = _delegate.lock();
        if (delegate && obRespondsToSelector(delegate.get(), maskChanged)) obSend<void>(delegate.get(), maskChanged);
    }
    // Dropped before the new one is made, so the two never coexist and a failure below returns
    // null, not a buffer of the old size.
    _frameBuffer = nullptr;
    if (setCurrentContext()) _frameBuffer = RVDGLFrameBuffer::makeWithSize(pixels, 1, &_error);
    return _frameBuffer.get();
}

void RVDGLLayer::displayAtCurrentLayerTime() { displayAtLayerTime(localTime()); }

bool RVDGLLayer::displayAtLayerTime(double time) {
    static const OBSel shouldDraw = obSel("shouldDrawFrameAtLayerTime:");
    static const OBSel draw = obSel("drawFrameAtLayerTime:");
    // The delegate may release the layer during its callbacks; this reference keeps the members
    // used afterwards alive.
    Ref<RVDGLLayer> keep(this);
    Ref<OBObject> delegate = _delegate.lock();
    if (!delegate || !setCurrentContext()) return false;
    // Comes before the delegate is asked, so a change of size is announced ahead of the questions
    // about this frame.
    RVDGLFrameBuffer* target = frameBuffer();
    if (!target) return false;
    if (obRespondsToSelector(delegate.get(), shouldDraw) && !obSend<bool>(delegate.get(), shouldDraw, time))
        return false;
    if (!obRespondsToSelector(delegate.get(), draw)) return false;
    target->bindFramebuffer();
    // Declared after keep and so released before it, while the mutex surely still exists.
    std::lock_guard hold(_lock);
    GLFunctions& gl = _context->gl();
    gl.glClearColor(0, 0, 0, isOpaque() ? 1 : 0);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    obSend<void>(delegate.get(), draw, time);
    // A delegate that ended its animation in the frame may have torn the layer down: nothing to read.
    if (!_context || _frameBuffer.get() != target) return false;
    // The delegate may have bound another buffer; the frame is the layer's own.
    target->bindFramebuffer();
    GFSize size = target->size();
    Ref<GFImage> frame = GLReadback::image(*_context, 0, 0, int64_t(size.width), int64_t(size.height), &_error);
    if (!frame) return false;
    setContents(frame);
    // Counts only frames that were read back and shown.
    ++_framesDrawn;
    return true;
}

void RVDGLLayer::startAnimation() {
    // A second start does nothing, so one link at most drives the layer.
    if (_link) return;
    _link = UXDisplayLink::displayLinkWithTarget_selector(this, obSel("p_displayLinkDidFire:"));
    _link->addToRunLoop_forMode(OBRunLoop::mainRunLoop(), OBRunLoopCommonModes);
}

void RVDGLLayer::stopAnimation() {
    if (_link) _link->invalidate();
    _link = nullptr;
}

void RVDGLLayer::displayLinkDidFire(UXDisplayLink*) { displayAtCurrentLayerTime(); }

void RVDGLLayer::teardown() {
    // Ticks stop first, then the delegate is forgotten, so no frame begins during the rest.
    // Calling this again is harmless, and the destructor does so.
    stopAnimation();
    _delegate = nullptr;
    // Released with its own context current when possible, so its GL objects can be deleted there;
    // the next line drops it in the other case.
    if (_frameBuffer && setCurrentContext()) _frameBuffer = nullptr;
    _frameBuffer = nullptr;
    // Only this layer's context is cleared; another one that is current stays so.
    if (_context && _context->isCurrent()) GLContext::clearCurrent();
    _context = nullptr;
}

void RVDGLLayer::obRegister(OBRegistry& r) {
    r.def<RVDGLLayer, UXLayer>("RVDGLLayer")
        .classMethod("initWithFrame:isOpaque:delegate:", &RVDGLLayer::makeWithFrame)
        .classMethod("layerWithFrame:isOpaque:delegate:", &RVDGLLayer::makeWithFrame)
        .exposed("setCurrentContext", &RVDGLLayer::setCurrentContext)
        .exposed("displayAtCurrentLayerTime", &RVDGLLayer::displayAtCurrentLayerTime)
        .exposed("startAnimation", &RVDGLLayer::startAnimation)
        .exposed("stopAnimation", &RVDGLLayer::stopAnimation)
        .exposed("isAnimating", &RVDGLLayer::isAnimating)
        .exposed("teardown", &RVDGLLayer::teardown)
        .exposed("lock", &RVDGLLayer::lock)
        .exposed("unlock", &RVDGLLayer::unlock)
        .exposed("p_displayLinkDidFire:", &RVDGLLayer::displayLinkDidFire);
}
