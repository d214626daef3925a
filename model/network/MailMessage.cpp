#include "model/network/MailMessage.h"

#include <cstdio>

namespace {
constexpr const char* Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr const char* DayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* MonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Bytes of text per encoded word: 45 bytes give 60 base64 characters, 72 with "=?UTF-8?B?" and "?=".
constexpr size_t EncodedWordBytes = 45;
// Header lines are folded to stay within what mail readers show; no line may ever pass the limit
// that servers enforce (998 characters before CR LF).
constexpr size_t RecommendedHeaderLine = 78;
constexpr size_t MaxHeaderLine = 998;

bool IsPlainHeaderText(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Line breaks and other control characters would end the header: each becomes a blank.
std::string WithoutControls(std::string_view text) {
    std::string clean(text);
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return clean;
}

// The start of the UTF-8 character that holds byte position i (i itself when text is not UTF-8).
size_t CharacterStart(std::string_view text, size_t i) {
    size_t start = i;
    while (start > 0 && i - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 ? i : start;
}

// A quoted-string parameter value ("name.fas").
std::string QuotedParameter(std::string_view value) {
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// RFC 2231 parameter value: UTF-8, every byte outside the plain token characters as %XX.
std::string ExtendedParameter(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "UTF-8''";
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
            c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// UTF-8 encoded words of at most EncodedWordBytes bytes each (a character is never split), one a line.
std::string EncodedWords(std::string_view clean) {
    std::string out;
    for (size_t start = 0; start < clean.size();) {
        size_t end = std::min(clean.size(), start + EncodedWordBytes);
        if (end < clean.size()) {
            const size_t boundary = CharacterStart(clean, end);
            if (boundary > start) end = boundary;
        }
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + Base64(clean.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}
}  // namespace

std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]);
        out += Base64Alphabet[value >> 18 & 63];
        out += Base64Alphabet[value >> 12 & 63];
        out += Base64Alphabet[value >> 6 & 63];
        out += Base64Alphabet[value & 63];
    }
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned value =
            static_cast<unsigned char>(bytes[i]) << 16 | (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += Base64Alphabet[value >> 18 & 63];
        out += Base64Alphabet[value >> 12 & 63];
        out += two ? Base64Alphabet[value >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64Lines(std::string_view bytes) {
    const std::string encoded = Base64(bytes);
    std::string out;
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (size_t i = 0; i < encoded.size(); i += 76) {
        out.append(encoded, i, 76);
        out += "\r\n";
    }
    return out;
}

std::string HeaderText(std::string_view text) {
    if (IsPlainHeaderText(text)) return std::string(text);
    const std::string clean = WithoutControls(text);
    if (IsPlainHeaderText(clean)) return clean;
    return EncodedWords(clean);
}

std::string HeaderLine(std::string_view name, std::string_view value) {
    std::string line = std::string(name) + ": ";
    const std::string text = HeaderText(value);
    if (text.find("\r\n") != std::string::npos) return line + text + "\r\n";  // encoded words, folded already
    // Fold before a blank that starts a word once the line would pass the length mail readers show.
    std::string out;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(' ', start + 1);
        while (end != std::string::npos && end + 1 < text.size() && text[end + 1] == ' ')
            ++end;  // blanks stay together
        if (end == std::string::npos) end = text.size();
        const std::string_view piece(text.data() + start, end - start);
        if (piece.starts_with(' ') && line.size() + piece.size() > RecommendedHeaderLine &&
            line.size() > name.size() + 2) {
            out += line + "\r\n";
            line.clear();
        }
        line += piece;
        start = end;
    }
    out += line + "\r\n";
    // A word too long for any line of its own goes as encoded words, which may be split anywhere.
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find("\r\n", start);
        if (end - start > MaxHeaderLine)
            return std::string(name) + ": " + EncodedWords(WithoutControls(value)) + "\r\n";
        start = end + 2;
    }
    return out;
}

std::string MailDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long absolute = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", DayNames[local.tm_wday % 7],
                  local.tm_mday, MonthNames[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec, offsetMinutes < 0 ? '-' : '+', absolute / 60, absolute % 60);
    return text;
}

std::string ComposeMail(const MailMessage& message, std::time_t when) {
    std::string out;
    out += HeaderLine("From", message.from);
    out += HeaderLine("To", message.to);
    if (!message.cc.empty()) out += HeaderLine("Cc", message.cc);
    out += HeaderLine("Subject", message.subject);
    out += HeaderLine("Date", MailDate(when));
    if (!message.replyTo.empty()) out += HeaderLine("Reply-To", message.replyTo);
    out += "MIME-Version: 1.0\r\n";

    const char* textHeaders = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    if (message.attachments.empty()) {
        out += textHeaders;
        out += Base64Lines(message.text);
        return out;
    }
    const std::string delimiter = std::string("--") + MailBoundary + "\r\n";
    out += std::string("Content-Type: multipart/mixed; boundary=\"") + MailBoundary + "\"\r\n\r\n";
    out += delimiter;
    out += textHeaders;
    out += Base64Lines(message.text);
    for (const MailAttachment& file : message.attachments) {
        // A name outside plain ASCII goes as the standard's extended parameter, and as one encoded
        // word for readers that only look at the type's name.
        const bool plain = IsPlainHeaderText(file.name);
        const std::string clean = WithoutControls(file.name);
        out += delimiter;
        out += "Content-Type: application/octet-stream; name=" +
               QuotedParameter(plain ? file.name : "=?UTF-8?B?" + Base64(clean) + "?=") + "\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; " +
               (plain ? "filename=" + QuotedParameter(file.name) : "filename*=" + ExtendedParameter(clean)) +
               "\r\n\r\n";
        out += Base64Lines(file.bytes);
    }
    out += std::string("--") + MailBoundary + "--\r\n";
    return out;
}
