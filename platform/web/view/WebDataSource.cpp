/*
 * Stores the state of one frame load as setters hand it over, moving each value in, and exposes
 * the frame and both requests to the runtime.
 */
#include "platform/web/view/WebDataSource.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/web/view/WebFrame.h"

OB_REGISTERS(WebDataSource);

// The request is copied into _initialRequest before being moved into _request. Members initialise
// in declaration order, so swapping the two fields in the header would leave _initialRequest with
// an emptied reference.
WebDataSource::WebDataSource(WebFrame* frame, Ref<OBURLRequest> request)
    : _frame(frame), _initialRequest(request), _request(std::move(request)) {}

WebDataSource::~WebDataSource() = default;

Ref<WebDataSource> WebDataSource::make(WebFrame* frame, Ref<OBURLRequest> request) {
    return adopt(new WebDataSource(frame, std::move(request)));
}

// Gives null once the frame is gone; the pointer returned does not keep the frame alive.
WebFrame* WebDataSource::webFrame() const { return _frame.lock().get(); }

void WebDataSource::setRequest(Ref<OBURLRequest> request) { _request = std::move(request); }

void WebDataSource::setResponse(Ref<OBURLResponse> response) { _response = std::move(response); }

void WebDataSource::setData(OBData data, std::string MIMEType, std::string encoding) {
    _data = std::move(data);
    _MIMEType = std::move(MIMEType);
    _textEncodingName = std::move(encoding);
}

void WebDataSource::obRegister(OBRegistry& r) {
    r.def<WebDataSource, OBObject>("WebDataSource")
        .exposed("webFrame", &WebDataSource::webFrame)
        .exposed("request", &WebDataSource::request)
        .exposed("initialRequest", &WebDataSource::initialRequest);
}
