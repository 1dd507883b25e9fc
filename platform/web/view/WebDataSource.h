/*
 * Declares a record that starts with a request and is filled in as the load goes on. Both request
 * fields begin as the same object; setRequest replaces only the current one, so the first stays
 * available for comparison. The getters lend pointers and references that the record still owns.
 */
#pragma once
// What a frame loaded, or is loading: the request (as first asked and as
// sent), the response, the bytes, their type and encoding.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include <string>

class OBRegistry;
class OBURLRequest;
class OBURLResponse;
class WebFrame;

class WebDataSource : public OBObject {
public:
    static Ref<WebDataSource> make(WebFrame* frame, Ref<OBURLRequest> request);
    ~WebDataSource() override;

    WebFrame* webFrame() const;
    OBURLRequest* initialRequest() const noexcept { return _initialRequest.get(); }
    OBURLRequest* request() const noexcept { return _request.get(); }
    // Null until setResponse has been given one.
    OBURLResponse* response() const noexcept { return _response.get(); }
    const OBData& data() const noexcept { return _data; }
    const std::string& MIMEType() const noexcept { return _MIMEType; }
    const std::string& textEncodingName() const noexcept { return _textEncodingName; }
    bool isLoading() const noexcept { return _loading; }

    void setRequest(Ref<OBURLRequest> request);
    void setResponse(Ref<OBURLResponse> response);
    void setData(OBData data, std::string MIMEType, std::string encoding);
    void setLoading(bool loading) { _loading = loading; }

    static void obRegister(OBRegistry&);

private:
    WebDataSource(WebFrame* frame, Ref<OBURLRequest> request);
    // Weak, so a data source that outlives its frame neither keeps it alive nor dangles.
    Weak<WebFrame> _frame;
    Ref<OBURLRequest> _initialRequest;
    Ref<OBURLRequest> _request;
    Ref<OBURLResponse> _response;
    OBData _data;
    std::string _MIMEType;
    std::string _textEncodingName;
    // Starts true, since a record is made for a load under way; storing data does not clear it,
    // only setLoading does.
    bool _loading = true;
};
