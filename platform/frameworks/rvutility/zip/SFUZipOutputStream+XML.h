#pragma once
// libxml2's output callbacks over a zip output stream: an xmlOutputBuffer made
// with them writes its bytes into the stream's current entry. The context is the
// stream; the close callback ends nothing (the next entry or `close` does).

class SFUZipOutputStream;

// The xmlOutputWriteCallback: the byte count written, or -1 when the stream fails.
int SFUZipOutputStreamXMLWrite(void* stream, const char* buffer, int length);
// The xmlOutputCloseCallback.
int SFUZipOutputStreamXMLClose(void* stream);
