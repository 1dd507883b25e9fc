/*
 * Writes the tools' output and escapes text from outside. `printable` walks its input one UTF-8
 * sequence at a time, asking `sequenceLength` how many bytes to copy and `escape` for the form of
 * those it must not copy. `printLine` sends its text through it, while `line` writes fields as
 * given, so they must hold no tab or line break of their own.
 */
#include "tools/support/ToolOutput.h"

#include <cstdio>

namespace {

// The length of the well-formed UTF-8 sequence at `i` (2 to 4 bytes), or 0.
size_t sequenceLength(std::string_view text, size_t i) {
    unsigned char lead = text[i];
    size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    // The length is checked before a continuation byte is read: "\xe2\x82" wants three bytes, has
    // two, and gives 0.
    if (!length || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return 0;
    unsigned char second = text[i + 1];
    // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second > 0x9f) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second > 0x8f))
        return 0;
    return length;
}

std::string escape(const char* format, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

std::string ToolOutput::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        // ASCII is settled here because `sequenceLength` answers 0 for it.
        size_t length = c < 0x80 ? 1 : sequenceLength(text, i);
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f || !length) out += escape("\\x%02x", c);
        else if (c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0)
            out += escape("\\u%04x", static_cast<unsigned char>(text[i + 1]));  // a C1 control
        else out.append(text.substr(i, length));
        // A refused byte is passed alone, so "\xe2\x82" comes out as two escapes.
        i += length ? length : 1;
    }
    return out;
}

void ToolOutput::printLine(std::FILE* out, std::string_view text) {
    if (!out) return;
    std::string line = printable(text);
    line += '\n';
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

void ToolOutput::line(const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) std::fputc('\t', stdout);
        std::fputs(fields[i].c_str(), stdout);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int ToolOutput::done(std::string_view tool, bool ok, const std::string& failure) {
    if (!ok) std::fprintf(stderr, "%.*s: %s\n", int(tool.size()), tool.data(), failure.c_str());
    return ok ? 0 : 1;
}
