/*
 * Tests the mail pieces behind bug reports: Base64 and its wrapped form, header text turned into
 * encoded words and folded, and the Date header. It also covers whole messages from ComposeMail,
 * the bug report body and its empty-field check, and reading the [Mail] section of Corvidane.ini.
 * A local DecodeBase64 turns encoded output back into bytes, so round trips are checked by content
 * rather than against fixed strings. ScopedTimeZone pins TZ, so dates do not depend on the
 * machine. The settings tests point the program folder at a temporary folder, write the ini there
 * before each read, and restore the folder at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "model/network/BugReport.h"
#include "model/network/MailMessage.h"
#include "model/desktop/ProgramFolder.h"
#include "model/desktop/ProgramSettings.h"
#include "support/TempFolder.h"

namespace {
// Every character outside the alphabet is skipped, so '=' padding, CR LF and the blanks between
// encoded words are ignored. Bits collect in value six at a time, and each full byte is taken from
// the top of what is pending. For example, two characters give 12 bits: one byte goes out, and 4
// bits stay pending and are dropped at the end.
std::string DecodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const size_t index = alphabet.find(c);
        if (index == std::string::npos) continue;
        // Only the low bits counted by bits are still pending; older high bits are masked off by &
        // 0xFF when a byte is taken.
        value = value << 6 | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(value >> bits & 0xFF);
        }
    }
    return out;
}

// Sets TZ for the scope and restores the one before.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied into previous_ before setenv, because the pointer from getenv
        // may not keep it once TZ changes.
        if (const char* old = std::getenv("TZ")) previous_ = old, hadOne_ = true;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ, so local-time conversions see the new zone at once.
        tzset();
    }
    ~ScopedTimeZone() {
        // Without an earlier TZ the variable is removed again, so the system zone applies as
        // before.
        if (hadOne_)
            setenv("TZ", previous_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string previous_;
    bool hadOne_ = false;
};
}  // namespace

TEST(MailMessage, Base64FollowsTheStandardAndWrapsAt76) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    // Every result must keep the '=' padding; the three-byte case adds bytes with the top bit set.
    for (const auto& [plain, encoded] : vectors) EXPECT_EQ(Base64(plain), encoded) << plain;
    EXPECT_EQ(Base64(std::string("\0\xff\xfe", 3)), "AP/+");

    // 200 bytes make 67 groups of 4, which is 268 characters, so the 76-character rule needs four
    // lines.
    const std::string bytes(200, '\xA7');
    const std::string lines = Base64Lines(bytes);
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = lines.find("\r\n", start);
        // Every line must end in CR LF, the last one too; a missing end fails here.
        ASSERT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 76u);
        start = end + 2;
    }
    EXPECT_EQ(DecodeBase64(lines), bytes);
}

TEST(MailMessage, HeaderTextOutsideAsciiBecomesEncodedWordsThatDecodeBack) {
    EXPECT_EQ(HeaderText("Bug report of Corvidane"), "Bug report of Corvidane");
    EXPECT_EQ(HeaderText("José"), "=?UTF-8?B?Sm9zw6k=?=");
    // A line break cannot start a header of its own.
    EXPECT_EQ(HeaderText("a@b.c\r\nBcc: x@y.z"), "a@b.c  Bcc: x@y.z");

    std::string longName;
    for (int i = 0; i < 40; ++i) longName += "基因";  // 240 bytes of three-byte characters
    // Each encoded word must stay within 75 characters and hold whole characters only; with
    // three-byte characters, each decoded piece is a multiple of 3 bytes.
    const std::string encoded = HeaderText(longName);
    std::string decoded;
    size_t start = 0;
    while (start < encoded.size()) {
        // Words are separated by CR LF and a blank, three characters, hence start = end + 3.
        size_t end = encoded.find("\r\n ", start);
        if (end == std::string::npos) end = encoded.size();
        const std::string word = encoded.substr(start, end - start);
        EXPECT_LE(word.size(), 75u);
        ASSERT_TRUE(word.starts_with("=?UTF-8?B?") && word.ends_with("?=")) << word;
        // 10 strips the "=?UTF-8?B?" prefix, and 12 is that prefix plus the two-character "?="
        // suffix.
        const std::string piece = DecodeBase64(word.substr(10, word.size() - 12));
        EXPECT_EQ(piece.size() % 3, 0u) << "a word splits a character";
        decoded += piece;
        start = end + 3;
    }
    EXPECT_EQ(decoded, longName);
}

TEST(MailMessage, LongHeaderValuesAreFoldedWithinTheLineLimits) {
    std::string addresses;  // what a reporter may type into the address box: 990 characters
    // Whole addresses are appended until 990 characters are reached; resize then cuts the last one
    // at exactly 990.
    for (int i = 0; addresses.size() < 990; ++i)
        addresses += (i ? ", " : "") + ("reporter" + std::to_string(i) + "@lab.example");
    addresses.resize(990);
    // A single word of 1002 characters with no blank anywhere to fold at.
    const std::string unbroken = std::string(990, 'a') + "@lab.example";
    struct Case {
        const char* name;
        std::string value;
        size_t longestLine;  // before CR LF
    };
    // longestLine per case: 25 is the whole short line, "Reply-To: " (10) plus 15 characters. 78
    // is the usual fold length. 110 leaves room for the run of 100 b's that cannot be broken. 998
    // is the hard line limit.
    const Case cases[] = {
        {"short", "ana@lab.example", 25},
        {"words", addresses, 78},
        {"blanks kept", "a  " + std::string(100, 'b') + "   c", 110},
        {"one long word", unbroken, 998},
    };
    for (const Case& c : cases) {
        const std::string line = HeaderLine("Reply-To", c.value);
        ASSERT_TRUE(line.starts_with("Reply-To: ") && line.ends_with("\r\n")) << c.name;
        std::string unfolded;
        for (size_t start = 0; start < line.size();) {
            const size_t end = line.find("\r\n", start);
            EXPECT_LE(end - start, c.longestLine) << c.name << ": " << line.substr(start, end - start);
            // A continuation line must begin with a blank, which is what joins it back to the
            // header.
            if (start > 0) {
                EXPECT_EQ(line[start], ' ') << c.name << ": a folded line starts with a blank";
            }
            // The blank is kept when unfolding, so it has to be one of the value's own blanks for
            // the final equality to hold.
            unfolded += line.substr(start, end - start);
            start = end + 2;
        }
        if (std::string(c.name) == "one long word") {
            // No blank to fold at: encoded words carry it whole.
            std::string decoded;
            // Every encoded word found is decoded and the pieces joined; the blanks between words
            // fall outside the "?=" ends.
            for (size_t word = unfolded.find("=?UTF-8?B?"); word != std::string::npos;
                 word = unfolded.find("=?UTF-8?B?", word + 1))
                decoded += DecodeBase64(unfolded.substr(word + 10, unfolded.find("?=", word + 10) - word - 10));
            EXPECT_EQ(decoded, c.value);
        } else {
            EXPECT_EQ(unfolded, "Reply-To: " + c.value) << c.name;
        }
    }
}

TEST(MailMessage, DateCarriesTheLocalZoneOffset) {
    const std::time_t moment = 1709647389;  // 2024-03-05 14:03:09 UTC
    struct Case {
        const char* zone;
        const char* date;
    };
    // These are POSIX TZ forms, whose sign is the opposite of the printed offset: "<+0800>-8" is
    // eight hours ahead of UTC.
    const Case cases[] = {
        {"UTC0", "Tue, 05 Mar 2024 14:03:09 +0000"},
        {"<+0800>-8", "Tue, 05 Mar 2024 22:03:09 +0800"},
        {"<-0330>3:30", "Tue, 05 Mar 2024 10:33:09 -0330"},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.zone);
        // Each iteration's ScopedTimeZone restores TZ before the next one sets its own.
        EXPECT_EQ(MailDate(moment), c.date) << c.zone;
    }
}

TEST(MailMessage, PlainMessageIsOneTextPartAndAttachmentsMakeItMultipart) {
    ScopedTimeZone zone("UTC0");
    // The two empty fields leave their headers out altogether, and time 0 makes the Date header
    // the epoch in UTC.
    MailMessage message{"me@a.test", "you@b.test", "", "", "Bug report of Corvidane", "text\r\n", {}};
    const std::string plain = ComposeMail(message, 0);
    // Even a plain text body is sent base64-encoded under a UTF-8 text/plain type.
    EXPECT_EQ(plain,
              "From: me@a.test\r\nTo: you@b.test\r\nSubject: Bug report of Corvidane\r\n"
              "Date: Thu, 01 Jan 1970 00:00:00 +0000\r\nMIME-Version: 1.0\r\n"
              "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\ndGV4dA0K\r\n");

    message.replyTo = "r@c.test";
    message.cc = "copy@d.test";
    // The quoted name and the non-ASCII name check both filename forms: backslash-escaped quotes,
    // and the percent-encoded UTF-8 filename* parameter.
    message.attachments = {{"a \"b\".fas", ">x\r\nAC\r\n"}, {"基因.fas", std::string("\0\1", 2)}};
    const std::string mixed = ComposeMail(message, 0);
    EXPECT_NE(mixed.find("Cc: copy@d.test\r\n"), std::string::npos);
    EXPECT_NE(mixed.find("Reply-To: r@c.test\r\n"), std::string::npos);
    // The boundary is the fixed text #BOUNDARY#, so the layout can be matched literally, with the
    // text part first.
    EXPECT_NE(mixed.find("Content-Type: multipart/mixed; boundary=\"#BOUNDARY#\"\r\n\r\n--#BOUNDARY#\r\n"
                         "Content-Type: text/plain"),
              std::string::npos);
    EXPECT_NE(mixed.find("filename=\"a \\\"b\\\".fas\""), std::string::npos);
    EXPECT_NE(mixed.find("filename*=UTF-8''%E5%9F%BA%E5%9B%A0.fas"), std::string::npos);
    // The message ends with the last attachment's base64 and the closing boundary with its two
    // trailing dashes.
    EXPECT_TRUE(mixed.ends_with("AAE=\r\n--#BOUNDARY#--\r\n"));
}

TEST(BugReportMail, BodyAndTheEmptyFieldQuestion) {
    // The description comes first, then a line of 50 asterisks and the name and email; an empty
    // report still gets that frame.
    EXPECT_EQ(BugReportBody({"Ana", "ana@lab.test", "It crashed.\r\nTwice.", {}}),
              "It crashed.\r\nTwice.\r\n" + std::string(50, '*') + "\r\nReporter: Ana | Reporter Email: ana@lab.test");
    EXPECT_EQ(BugReportBody({}), "\r\n" + std::string(50, '*') + "\r\nReporter:  | Reporter Email: ");

    struct Case {
        BugReport report;
        bool empty;
    };
    // Each case with a single empty field, whether name, email or description, counts as empty;
    // attachments play no part.
    const Case cases[] = {
        {{"Ana", "ana@lab.test", "text", {}}, false}, {{"Ana", "", "text", {}}, true},
        {{"Ana", "ana@lab.test", "", {}}, true},  // a name but no description
        {{"", "ana@lab.test", "text", {}}, true},     {{}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(HasEmptyField(c.report), c.empty) << c.report.name << "|" << c.report.email;
}

TEST(BugReportMail, SettingsComeFromTheIniFileAndMissingOnesAreNamed) {
    TempFolder folder;
    const std::string previous = ProgramFolder();
    // The program folder is pointed at the temporary folder so ReadMailSettings reads the
    // Corvidane.ini written there; it is restored at the end.
    SetProgramFolder(folder.path());
    struct Case {
        std::string ini;
        const char* missing;
        int port;
        const char* sender;
        bool passwordStored;
    };
    // The cases show the order of checks: Server, then Recipient, then Sender. Without a Sender
    // key the Account value is used as sender. A port or server that cannot be read is reported
    // instead of a missing key.
    const Case cases[] = {
        {"", "Info: Error! Mail is not set up: [Mail] Server is empty in Corvidane.ini!", 25, "", false},
        {"[Mail]\r\nServer=smtp.lab.test\r\n",
         "Info: Error! Mail is not set up: [Mail] Recipient is empty in Corvidane.ini!", 25, "", false},
        {"[Mail]\r\nServer=smtp.lab.test\r\nRecipient=m@lab.test\r\n",
         "Info: Error! Mail is not set up: [Mail] Sender is empty in Corvidane.ini!", 25, "", false},
        // An empty password is asked for, as a missing one is.
        {"[Mail]\r\nServer=smtp.lab.test\r\nPort=587\r\nAccount=bugs@lab.test\r\nRecipient=m@lab.test\r\nPassword=\r\n",
         "", 587, "bugs@lab.test", false},
        {"[Mail]\r\nServer=smtp.lab.test\r\nAccount=bugs\r\nRecipient=m@lab.test\r\nPassword=p w\r\n", "", 25, "bugs",
         true},
        {"[Mail]\r\nServer=smtp.lab.test\r\nPort=x\r\nAccount=bugs\r\nSender=s@lab.test\r\nRecipient=m@lab.test\r\n",
         "Info: Error! [Mail] Port=x in Corvidane.ini is not a port number (1 to 65535)!", 0, "s@lab.test", false},
        {"[Mail]\r\nServer=http://smtp.lab.test\r\nRecipient=m@lab.test\r\nSender=s@lab.test\r\n",
         "Info: Error! [Mail] Server=http://smtp.lab.test in Corvidane.ini is not a mail server: write host, "
         "host:port, "
         "smtp://host or smtps://host!",
         0, "s@lab.test", false},
    };
    for (const Case& c : cases) {
        folder.write("Corvidane.ini", c.ini);
        const MailSettings settings = ReadMailSettings();
        EXPECT_EQ(MissingMailSetting(settings), c.missing) << c.ini;
        // A zero port in a case means the port is not checked, since the address could not be
        // read.
        if (c.port) {
            EXPECT_EQ(settings.server.port, c.port) << c.ini;
        }
        EXPECT_EQ(settings.sender, c.sender) << c.ini;
        EXPECT_EQ(settings.passwordStored, c.passwordStored) << c.ini;
    }
    // Not set up: nothing is sent and the status says which key is missing.
    folder.write("Corvidane.ini", "");
    // With the Server missing, the result is NotSetUp with the same text MissingMailSetting gives
    // for the empty ini.
    const BugReportResult result = SendBugReport({"Ana", "a@b.test", "x", {}}, ReadMailSettings(), 0);
    EXPECT_EQ(result.outcome, BugReportOutcome::NotSetUp);
    EXPECT_EQ(result.status, "Info: Error! Mail is not set up: [Mail] Server is empty in Corvidane.ini!");
    SetProgramFolder(previous);
}

TEST(BugReportMail, ServerIsReadInTheFormsPeopleWrite) {
    struct Case {
        const char* server;
        const char* port;
        const char* host;  // nullptr: the text says what is wrong
        int expectedPort;
        bool implicitTls;
    };
    // Blanks around the host and trailing slashes are dropped, a port written in Server beats the
    // Port key, and the scheme is read in any case. smtps, or port 465 without a scheme, means TLS
    // from the start. An IPv6 host may be bracketed with a port, or bare without one. Any form not
    // read gives one fixed message naming the Server value.
    const Case cases[] = {
        {"smtp.lab.test", "", "smtp.lab.test", 25, false},
        {"  smtp.lab.test  ", "587", "smtp.lab.test", 587, false},
        {"smtp.lab.test:587", "", "smtp.lab.test", 587, false},
        {"smtp.lab.test:587", "25", "smtp.lab.test", 587, false},  // the port written with the server wins
        {"smtp.lab.test/", "", "smtp.lab.test", 25, false},
        {"smtp://smtp.lab.test", "", "smtp.lab.test", 25, false},
        {"SMTP://smtp.lab.test:2525//", "", "smtp.lab.test", 2525, false},
        {"smtps://smtp.lab.test/", "", "smtp.lab.test", 465, true},
        {"smtps://smtp.lab.test:1465", "", "smtp.lab.test", 1465, true},
        {"smtp.lab.test", "465", "smtp.lab.test", 465, true},           // the SMTPS port means TLS from the start
        {"smtp://smtp.lab.test:465", "", "smtp.lab.test", 465, false},  // unless the scheme says otherwise
        {"[::1]:2525", "", "::1", 2525, false},
        {"::1", "", "::1", 25, false},
        {"http://smtp.lab.test", "", nullptr, 0, false},
        {"smtp.lab.test:", "", nullptr, 0, false},
        {"smtp.lab.test:0", "", nullptr, 0, false},
        {"smtp.lab.test:65536", "", nullptr, 0, false},
        {"smtp.lab.test:25x", "", nullptr, 0, false},
        {"smtp.lab.test/submit", "", nullptr, 0, false},
        {"bugs@smtp.lab.test", "", nullptr, 0, false},
        {"smtp lab test", "", nullptr, 0, false},
        {"smtp://", "", nullptr, 0, false},
        {"[::1", "", nullptr, 0, false},
        {"host:25:26", "", nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SmtpServer server;
        const std::string problem = ReadMailServerAddress(c.server, c.port, server);
        if (!c.host) {
            EXPECT_EQ(problem, std::string("Info: Error! [Mail] Server=") + c.server +
                                   " in Corvidane.ini is not a mail server: write host, host:port, smtp://host or "
                                   "smtps://host!");
            continue;
        }
        EXPECT_EQ(problem, "") << c.server;
        EXPECT_EQ(server.host, c.host) << c.server;
        EXPECT_EQ(server.port, c.expectedPort) << c.server;
        EXPECT_EQ(server.implicitTls, c.implicitTls) << c.server;
    }
    // A Port key out of range gets its own message naming Port, not Server.
    SmtpServer server;
    EXPECT_EQ(ReadMailServerAddress("smtp.lab.test", "70000", server),
              "Info: Error! [Mail] Port=70000 in Corvidane.ini is not a port number (1 to 65535)!");
}
