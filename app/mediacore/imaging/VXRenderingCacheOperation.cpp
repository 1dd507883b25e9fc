/*
 * Carries one image request from look-up to callback. The queue's main leads to performOperation,
 * which fetches the image or has renderOrScale make it, stores it through the cache and hands it
 * to performCallbackWithImage. Rendering and building the callback go through runtime messages
 * that subclasses replace. Target, selector, context and cache are read and set under one lock, as
 * a cancel may come from another thread; the other settings have no lock and must be set before
 * the operation is queued.
 */
#include "app/mediacore/imaging/VXRenderingCacheOperation.h"

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "platform/core/OBInvocation.h"
#include "platform/core/OBMethodSignature.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(VXRenderingCacheOperation);

Ref<VXRenderingCacheOperation> VXRenderingCacheOperation::make() { return adopt(new VXRenderingCacheOperation()); }

VXRenderingCacheOperation::~VXRenderingCacheOperation() { clearCallbackState(); }

// Leaves the request with nobody to call: target() gives null and no callback can be built. The
// link to the cache stays, so a render already under way can still be stored.
void VXRenderingCacheOperation::clearCallbackState() {
    // Locals are destroyed in reverse order, so this one, declared before the guard, outlives it.
    // Releasing the last reference may run a destructor with code of its own, which should not
    // happen while the lock is held.
    Ref<OBObject> context;  // let go outside the lock
    std::lock_guard guard(_callbackLock);
    _target = nullptr;
    _selector = OBSel();
    context = std::move(_context);
}

void VXRenderingCacheOperation::cancel() { obSend<void>(this, OB_SEL("cancel")); }

void VXRenderingCacheOperation::impl_cancel() {
    // Dropped first, so that by the time the platform marks the operation cancelled there is no
    // requester left to call.
    clearCallbackState();
    // The send starts at the platform class; a plain send of "cancel" would come back to this
    // method without end.
    obSendSuper<void>(this, obClassOf<OBOperation>(), OB_SEL("cancel"));
}

Ref<UXImage> VXRenderingCacheOperation::generateImage(GFSize size) {
    return obSend<Ref<UXImage>>(this, OB_SEL("generateImage:"), size);
}

Ref<OBInvocation> VXRenderingCacheOperation::callbackInvocationWithImage(UXImage* image) {
    return obSend<Ref<OBInvocation>>(this, OB_SEL("callbackInvocationWithImage:"), image);
}

Ref<OBInvocation> VXRenderingCacheOperation::renderingCacheCallbackInvocationWithImage_pageNumber(UXImage* image,
                                                                                                uint64_t pageNumber) {
    Ref<OBObject> target;
    OBSel selector;
    Ref<OBObject> context;
    {
        // Copies all three under one lock so they belong together; the strong reference keeps the
        // target alive while the call is built.
        std::lock_guard guard(_callbackLock);
        target = _target.lock();
        selector = _selector;
        context = _context;
    }
    if (!target || !selector) return nullptr;
    Ref<OBInvocation> call = OBInvocation::invocationWithMethodSignature(obMethodSignatureForSelector(target.get(), selector).get());
    if (!call) return nullptr;
    call->setSelector(selector);
    call->setTarget(target.get());
    // Arguments 0 and 1 are the target and the selector, so the message's own start at 2.
    // "renderingCacheCallbackImage:context:" counts 4 and gets image and context; the form with
    // the page number counts 5 and gets that too.
    uint64_t arguments = call->methodSignature()->numberOfArguments();
    if (arguments > 2) call->setArgument_atIndex(OBValue(Ref<UXImage>(image)), 2);
    if (arguments > 3) call->setArgument_atIndex(OBValue(context), 3);
    if (arguments > 4) call->setArgument_atIndex(OBValue(pageNumber), 4);
    // The local references end with this method, so the call has to hold the target and the
    // arguments itself until it is invoked.
    call->retainArguments();
    return call;
}

void VXRenderingCacheOperation::storeImage_forKey_size(UXImage* image, const std::string& key, GFSize size) {
    if (Ref<VXRenderingCache> cache = imageCache()) cache->storeImage_forKey_size_format(image, key, size, _serializeFormat);
}

Ref<UXImage> VXRenderingCacheOperation::renderOrScale(VXRenderingCache* cache) {
    GFSize master = cache ? cache->masterImageSize() : GFSize{};
    GFSize wanted = _desiredSize;
    // The master serves only sizes that fit inside it and differ from it. With a master of
    // 400x600, 200x300 is scaled down, while 200x700 is too tall and 400x600 is the master size
    // itself, so both are rendered. Without a cache the master size is zero, which also ends here;
    // below this test the cache is never null.
    bool direct = (master.width == 0 && master.height == 0) || wanted == master || _masterImageKey.empty() ||
                  wanted.width > master.width || wanted.height > master.height;
    if (direct) return generateImage(wanted);
    Ref<UXImage> masterImage = cache->fetchImageForKey_canAcceptSurfaceBacked(_masterImageKey, false);
    if (!masterImage) {
        // Rendered at full master size and stored under its own key, so that later, smaller sizes
        // of the page need only scaling.
        masterImage = generateImage(master);
        storeImage_forKey_size(masterImage.get(), _masterImageKey, master);
    }
    if (!masterImage || !masterImage->gfImage()) return nullptr;
    Ref<GFImage> scaled = VXThumbnailUtilities::scaleImage_toSize_options(masterImage->gfImage().get(), wanted, _options);
    return scaled ? UXImage::imageWithGFImage_scale_orientation(scaled, 1, UXImageOrientation::Up) : nullptr;
}

void VXRenderingCacheOperation::performOperation() {
    if (isCancelled()) return;
    Ref<VXRenderingCache> cache = imageCache();
    Ref<UXImage> image;
    // A requester needs the image itself, so it is fetched. Without one the operation is a
    // prefetch, and knowing that the key is stored is enough to stop.
    if (target()) {
        image = cache ? cache->fetchImageForKey(_storageKey) : nullptr;
    } else if (cache && cache->hasImageForKey(_storageKey)) {
        return;  // a prefetch of what the file already holds
    }
    if (!image) {
        image = renderOrScale(cache.get());
        storeImage_forKey_size(image.get(), _storageKey, _desiredSize);
    }
    // Rendering can take long, so the cancel is looked at again here. It comes after the store: a
    // render cancelled late is kept, but nobody is called.
    if (!isCancelled()) performCallbackWithImage(image.get());
}

void VXRenderingCacheOperation::performCallbackWithImage(UXImage* image) {
    OBSel selector;
    {
        std::lock_guard guard(_callbackLock);
        if (_target.expired()) return;
        selector = _selector;
    }
    if (!selector || isCancelled()) return;
    Ref<OBInvocation> call = callbackInvocationWithImage(image);
    if (!call) return;
    // A synchronous dispatch to the main queue from the main thread would wait for itself, hence
    // the direct call. From a worker the wait means the operation ends only after the requester
    // has been called.
    if (OBThread::isMainThread()) call->invoke();
    else obDispatchSync(obDispatchGetMainQueue(), [call] { call->invoke(); });
}

void VXRenderingCacheOperation::impl_main() {
    if (!isCancelled()) performOperation();
}

Ref<OBObject> VXRenderingCacheOperation::target() const {
    std::lock_guard guard(_callbackLock);
    return _target.lock();
}

void VXRenderingCacheOperation::setTarget(OBObject* target) {
    std::lock_guard guard(_callbackLock);
    // Held weakly, so a waiting request does not keep its requester alive; the context, in
    // contrast, is held strongly.
    _target = Weak<OBObject>(target);
}

OBSel VXRenderingCacheOperation::selector() const {
    std::lock_guard guard(_callbackLock);
    return _selector;
}

void VXRenderingCacheOperation::setSelector(OBSel selector) {
    std::lock_guard guard(_callbackLock);
    _selector = selector;
}

Ref<OBObject> VXRenderingCacheOperation::context() const {
    std::lock_guard guard(_callbackLock);
    return _context;
}

void VXRenderingCacheOperation::setContext(OBObject* context) {
    // Declared before the guard, so the former context is released after the lock is let go.
    Ref<OBObject> old;
    std::lock_guard guard(_callbackLock);
    old = std::exchange(_context, Ref<OBObject>(context));
}

Ref<VXRenderingCache> VXRenderingCacheOperation::imageCache() const {
    std::lock_guard guard(_callbackLock);
    return _imageCache.lock();
}

void VXRenderingCacheOperation::setImageCache(VXRenderingCache* cache) {
    std::lock_guard guard(_callbackLock);
    _imageCache = Weak<VXRenderingCache>(cache);
}

std::string VXRenderingCacheOperation::description() const {
    // The references returned by target() and context() are temporaries that last until the whole
    // call ends, so the pointers printed are still valid.
    return obStringWithFormat("<%s: %p> [AssetID: %s] [Key: %s] [Target: %p; %p] [Size: {%g, %g}]",
                              obClassNameOf(this).c_str(), this, _assetID.c_str(), _storageKey.c_str(),
                              static_cast<const void*>(target().get()), static_cast<const void*>(context().get()),
                              _desiredSize.width, _desiredSize.height);
}

// Names registered as dispatched are the ones a subclass can register again with its own method;
// the wrappers above send these names and so reach the subclass.
void VXRenderingCacheOperation::obRegister(OBRegistry& r) {
    r.def<VXRenderingCacheOperation, OBOperation>("VXRenderingCacheOperation")
        .dispatched("main", &VXRenderingCacheOperation::impl_main)
        .dispatched("cancel", &VXRenderingCacheOperation::impl_cancel)
        .dispatched("generateImage:", &VXRenderingCacheOperation::impl_generateImage)
        .dispatched("callbackInvocationWithImage:", &VXRenderingCacheOperation::impl_callbackInvocationWithImage)
        .exposed("performOperation", &VXRenderingCacheOperation::performOperation)
        .exposed("clearCallbackState", &VXRenderingCacheOperation::clearCallbackState);
}
