#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// A mail message as SMTP carries it: headers, then one text part or, with attachments, a
// multipart/mixed body. Text and files travel in base64, so any bytes arrive unchanged.

struct MailAttachment {
    std::string name;   // the file name the receiver sees
    std::string bytes;  // the file's contents
};

struct MailMessage {
    std::string from;
    std::string to;
    std::string cc;       // "" = no Cc header
    std::string replyTo;  // "" = no Reply-To header
    std::string subject;
    std::string text;  // UTF-8, lines ending CR LF
    std::vector<MailAttachment> attachments;
};

// The boundary between the parts of a multipart message; base64 never contains '#'.
inline constexpr const char* MailBoundary = "#BOUNDARY#";

// Base64 of the bytes, in lines of at most 76 characters, each ending CR LF ("" for no bytes).
std::string Base64Lines(std::string_view bytes);
std::string Base64(std::string_view bytes);

// A header value: printable ASCII as it is; any other text as UTF-8 encoded words ("=?UTF-8?B?...?=",
// folded so no word is longer than the mail rules allow). Line breaks never reach a header.
std::string HeaderText(std::string_view text);

// "Name: value" CR LF with the value as HeaderText gives it, folded before blanks so a line stays
// within 78 characters where the words allow and never passes 998 (a longer unbroken word goes as
// encoded words instead). Unfolding (removing each CR LF) gives back the value.
std::string HeaderLine(std::string_view name, std::string_view value);

// "Tue, 05 Mar 2024 14:03:09 +0100": the Date header for a moment, in the local time zone.
std::string MailDate(std::time_t when);

// The whole message, lines ending CR LF, dated when.
std::string ComposeMail(const MailMessage& message, std::time_t when);
