#pragma once

#include <cstddef>
#include <string>

// Standard input as UTF-8 text, in whatever encoding another program piped
// it: after a UTF-8 byte-order mark, the text that follows it; after a
// UTF-16 one (either byte order), the text decoded from UTF-16; without a
// mark, where the system names a code page for text that is not UTF-8 (see
// InputHasCodePage), UTF-8 as long as the input is valid UTF-8 and that code
// page from the first piece that is not; elsewhere the bytes as they are.
class InputText {
public:
    // Reads up to `size` bytes of text: the count, 0 at its end, or -1 when
    // standard input failed.
    std::ptrdiff_t Read(char* buffer, std::size_t size);

private:
    enum class Encoding { Unknown, Bytes, Utf8OrCodePage, CodePage, Utf16Le, Utf16Be };

    bool ReadMark();
    bool ReadRaw();
    void Decode();

    Encoding encoding_ = Encoding::Unknown;
    std::string raw_;   // read, not yet decoded
    std::string text_;  // decoded, not yet given from `given_` on
    std::size_t given_ = 0;
    bool ended_ = false;
};
