// Freedesktop key files: any text can be searched; an escaped value written as "Key=" + value and read
// back gives the value again. Input: the value (to a NUL byte), then a key file's text.
#include "fuzz/FuzzSupport.h"
#include "model/desktop/KeyFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const std::string value = input.Text();
    const std::string text(input.Rest());

    const auto found = KeyFileValue(text, "Desktop Entry", "Exec");
    if (found) {
        UnescapeKeyFileValue(*found);
        FUZZ_CHECK(found->find('\n') == std::string::npos, "a value is one line");
    }
    const std::string written = "[Desktop Entry]\r\nName=x\r\nExec=" + EscapeKeyFileValue(value) + "\r\n" + text;
    const auto read = KeyFileValue(written, "Desktop Entry", "Exec");
    FUZZ_CHECK(read.has_value(), "a written key is found");
    FUZZ_CHECK(UnescapeKeyFileValue(*read) == value, "a written value reads back unchanged");
    return 0;
}
