/*
 * Sends bug reports through SendBugReport to a local SMTP server script and checks both the result
 * it returns and what that server stored. The fixture starts the server in SetUp with STARTTLS,
 * the test certificate and a login account; tests that need a different server call StartServer
 * again with other arguments. Each stored message is read back from a numbered subfolder of the
 * store folder, one file per part, and a dot-named commands file lists the SMTP verbs the server
 * received. Settings() reads the port of whichever server is running when it is called, so it
 * follows a restart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <boost/regex.hpp>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "model/network/BugReport.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestCertificate.h"

using namespace std::chrono_literals;

namespace {
// The login password shared by the server and the settings; the first test checks that it never
// appears in the raw stored message.
const char* const Password = "s3cret word";

// The fixed seed makes every call of the same size give the same bytes, and masking with 0xFF
// yields every byte value, NUL, CR and LF included.
std::string BinaryBytes(size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A mail server of our own on the loopback interface, offering STARTTLS with the tests' own
// certificate, and the settings that point at it and trust that certificate.
class BugReportNet : public ::testing::Test {
protected:
    // The certificate files must exist before the server starts, because --tls takes their paths;
    // the ASSERT ends the test at once if they could not be made.
    void SetUp() override {
        ASSERT_TRUE(certificate.made());
        StartServer({"--tls", certificate.certificate(), certificate.key()});
    }

    // The extra arguments follow the store path and the account, so every server started here
    // shares the same store folder and credentials.
    void StartServer(std::vector<std::string> extra) {
        std::vector<std::string> arguments{store.path(), "--user", "reporter", "--password", Password};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        // Resetting first destroys the previous server before the new one is constructed; a plain
        // assignment would construct the new one while the old one still exists.
        server.reset();
        server = std::make_unique<LoopbackServer>("smtp_server.py", arguments);
        ASSERT_TRUE(server->started());
    }
    MailSettings Settings() const {
        MailSettings settings;
        settings.server.host = "127.0.0.1";
        settings.server.port = server->port();
        settings.server.account = "reporter";
        settings.server.password = Password;
        settings.server.caFile = certificate.certificate();
        settings.sender = "reporter@loopback.test";
        settings.recipient = "maintainer@loopback.test";
        return settings;
    }
    // A part of the n-th stored message.
    std::string Stored(int n, const std::string& part) const {
        // For example Stored(1, "subject") reads store/1/subject; messages are numbered from 1.
        return ReadBytes(store.path() + "/" + std::to_string(n) + "/" + part);
    }
    // Counts message folders only: any entry whose name starts with '.', such as .commands, is
    // skipped, so 0 means nothing was stored even when the server did receive commands.
    int StoredCount() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(store.path()))
            count += entry.path().filename().string().front() != '.';
        return count;
    }

    // The first word of each command the server received, one a line.
    std::string Commands() const { return ReadBytes(store.path() + "/.commands"); }

    TestCertificate certificate;
    TempFolder store;
    TempFolder files;
    // Held through a pointer so that StartServer can replace the server partway through a test.
    std::unique_ptr<LoopbackServer> server;
};
}  // namespace

// The attachment list mixes two real files, a path that was never written and a folder; only the
// two files are sent, so attached is 2 and no attachment-3 is stored. The sender name and the
// description carry non-ASCII text and a line holding a single '.', which SMTP would otherwise
// read as the end of the message data.
TEST_F(BugReportNet, ReportArrivesWithItsSubjectBodyReplyAddressAndAttachments) {
    const std::string binary = BinaryBytes(300000);  // NUL, CR LF, a line of one '.', anything
    const std::string genes = ">gene 1\r\nACGT\r\n.\r\n>gene 2\r\nTTGA\r\n";
    BugReport report;
    report.name = "José Wang 王";
    report.email = "jose@lab.example";
    report.description = "Align stops on file 3.\r\n.\r\nSecond line — with a dash.";
    report.attachments = {files.write("data.bin", binary), files.file("deleted.fas"), files.path(),
                          files.write("基因 1.fas", genes)};

    // The current time is passed in; the stored Date header is checked only for its form, never
    // for its value.
    const BugReportResult result = SendBugReport(report, Settings(), std::time(nullptr));
    ASSERT_EQ(result.outcome, BugReportOutcome::Sent) << result.status;
    EXPECT_EQ(result.status, "Info: Send Successfully!");
    EXPECT_EQ(result.attached, 2);

    ASSERT_EQ(StoredCount(), 1);
    EXPECT_EQ(Stored(1, "subject"), "Bug report of Corvidane");
    EXPECT_EQ(Stored(1, "from"), "reporter@loopback.test");
    EXPECT_EQ(Stored(1, "to"), "maintainer@loopback.test");
    EXPECT_EQ(Stored(1, "reply-to"), "jose@lab.example");
    // The envelope carries the configured sender and recipient, while the reporter's own address
    // reaches only the Reply-To header.
    EXPECT_EQ(Stored(1, "envelope"), "reporter@loopback.test\nmaintainer@loopback.test\n");
    // The session record shows that TLS was in place before the login was made.
    EXPECT_EQ(Stored(1, "session"), "tls=1\nlogin=reporter\n");
    EXPECT_TRUE(Stored(1, "content-type").starts_with("multipart/mixed")) << Stored(1, "content-type");
    // The expected form is a weekday, a two-digit day, a three-letter month, a four-digit year,
    // the time and a signed four-digit zone offset.
    EXPECT_TRUE(boost::regex_match(Stored(1, "date"),
                                   boost::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d [A-Z][a-z][a-z] \\d{4} "
                                                "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}")))
        << Stored(1, "date");
    // Compared with BugReportBody of the same report, so this checks that the body travels intact
    // rather than how it is worded.
    EXPECT_EQ(Stored(1, "body"), BugReportBody(report));
    EXPECT_EQ(Stored(1, "attachment-1.name"), "data.bin");
    EXPECT_EQ(Stored(1, "attachment-1"), binary);
    EXPECT_EQ(Stored(1, "attachment-2.name"), "基因 1.fas");
    EXPECT_EQ(Stored(1, "attachment-2"), genes);
    EXPECT_FALSE(std::filesystem::exists(store.path() + "/1/attachment-3"));
    // The password may travel only in the login, never inside the message itself.
    EXPECT_EQ(Stored(1, "raw").find(Password), std::string::npos);
}

// With every field empty and no attachments the body still holds its frame: CR LF, 50 asterisks,
// then the reporter line with an empty name and address. With no attachments the message is sent
// as text/plain instead of multipart.
TEST_F(BugReportNet, AllFieldsEmptyStillSendsTheFrameOfTheBody) {
    const BugReportResult result = SendBugReport({}, Settings(), std::time(nullptr));
    ASSERT_EQ(result.outcome, BugReportOutcome::Sent) << result.status;
    EXPECT_EQ(Stored(1, "body"), "\r\n" + std::string(50, '*') + "\r\nReporter:  | Reporter Email: ");
    EXPECT_EQ(Stored(1, "reply-to"), "");  // no reply address, no header
    EXPECT_TRUE(Stored(1, "content-type").starts_with("text/plain")) << Stored(1, "content-type");
    EXPECT_EQ(Stored(1, "subject"), "Bug report of Corvidane");
}

// Each case fails before any message is sent. The status is a fixed prefix plus a reason in
// parentheses; the unknown host's reason is left unchecked, because name lookup can fail either
// for an unknown name or for no network.
TEST_F(BugReportNet, NoContactOrARefusedLoginSaysTheServerCannotBeContactedAndWhy) {
    RefusingPort refusing;
    const std::string address = "127.0.0.1:" + std::to_string(server->port());
    MailSettings wrongPassword = Settings();
    wrongPassword.server.password = "not it";
    MailSettings refused = Settings();
    refused.server.port = refusing.port();
    MailSettings untrusted = Settings();
    // With no caFile the self-made test certificate is not trusted, so the TLS handshake fails.
    untrusted.server.caFile.clear();
    MailSettings unknownHost = Settings();
    // The .invalid top-level domain is reserved and never resolves.
    unknownHost.server.host = "no-such-host.invalid";
    const std::pair<MailSettings, std::string> cases[] = {
        {wrongPassword, address + " refused the login"},
        {refused, "127.0.0.1:" + std::to_string(refusing.port()) + " refused the connection"},
        {untrusted, "the certificate of " + address + " is not trusted"},
        {unknownHost, ""},  // not known, or this computer is not online: either is said
    };
    for (const auto& [settings, why] : cases) {
        const BugReportResult result = SendBugReport({"Ana", "a@lab.test", "x", {}}, settings, std::time(nullptr));
        EXPECT_EQ(result.outcome, BugReportOutcome::CannotContact)
            << settings.server.host << ":" << settings.server.port;
        const std::string prefix = "Info: Error! Cannot contact smtp server! Please try again later! (";
        EXPECT_TRUE(result.status.starts_with(prefix) && result.status.ends_with(")")) << result.status;
        if (!why.empty()) {
            EXPECT_EQ(result.status, prefix + why + ")");
        }
        // The wrong password must not be echoed back in the status shown to the user.
        EXPECT_EQ(result.status.find("not it"), std::string::npos) << result.status;
    }
    EXPECT_EQ(StoredCount(), 0);
}

// The server offers AUTH but no STARTTLS; with an account configured the sender gives up rather
// than send the password in the clear. The command log shows EHLO but no AUTH, so it stopped once
// it had read the server's extensions.
TEST_F(BugReportNet, WithAnAccountNoLoginGoesToAServerWithoutTls) {
    StartServer({});  // offers AUTH but no STARTTLS
    const BugReportResult result = SendBugReport({"Ana", "a@lab.test", "x", {}}, Settings(), std::time(nullptr));
    EXPECT_EQ(result.outcome, BugReportOutcome::NotSecure);
    EXPECT_EQ(result.status,
              "Info: Error! The smtp server offers no encryption (STARTTLS), so the password was not "
              "sent! Use its encrypted port (smtps://host or port 465) if it has one.");
    EXPECT_EQ(Commands().find("AUTH"), std::string::npos) << Commands();
    EXPECT_NE(Commands().find("EHLO"), std::string::npos) << Commands();
    EXPECT_EQ(StoredCount(), 0);

    // Without an account there is no secret, and a server without TLS still takes the mail.
    TempFolder openStore;
    // A second server started with only a store path asks for no login.
    LoopbackServer open("smtp_server.py", {openStore.path()});
    ASSERT_TRUE(open.started());
    MailSettings noAccount = Settings();
    noAccount.server.port = open.port();
    noAccount.server.account.clear();
    const BugReportResult sent = SendBugReport({"Ana", "a@lab.test", "x", {}}, noAccount, std::time(nullptr));
    EXPECT_EQ(sent.outcome, BugReportOutcome::Sent) << sent.status;
    // tls=0 and an empty login show that the mail went in plain text without authentication.
    EXPECT_EQ(ReadBytes(openStore.path() + "/1/session"), "tls=0\nlogin=\n");
}

// With implicitTls the connection is encrypted from the start, so STARTTLS is never sent.
TEST_F(BugReportNet, SmtpsServerGetsTheMailOverTlsFromTheStart) {
    StartServer({"--smtps", certificate.certificate(), certificate.key()});
    MailSettings settings = Settings();
    settings.server.implicitTls = true;
    const BugReportResult sent = SendBugReport({"Ana", "a@lab.test", "over SMTPS", {}}, settings, std::time(nullptr));
    ASSERT_EQ(sent.outcome, BugReportOutcome::Sent) << sent.status;
    EXPECT_EQ(Stored(1, "session"), "tls=1\nlogin=reporter\n");
    EXPECT_EQ(Commands().find("STARTTLS"), std::string::npos);
}

// Reply-To: plus 990 characters goes past the 998-character line limit of the mail format, so this
// checks that such an address still arrives whole.
TEST_F(BugReportNet, LongReplyAddressArrivesWhole) {
    std::string addresses;  // 990 characters typed into the address box
    // Comma-separated addresses are added until there are at least 990 characters; the first has
    // no leading separator because i is 0. The resize then cuts the last address short to exactly
    // 990.
    for (int i = 0; addresses.size() < 990; ++i)
        addresses += (i ? ", " : "") + ("reporter" + std::to_string(i) + "@lab.example");
    addresses.resize(990);
    const BugReportResult result = SendBugReport({"Ana", addresses, "x", {}}, Settings(), std::time(nullptr));
    ASSERT_EQ(result.outcome, BugReportOutcome::Sent) << result.status;
    EXPECT_EQ(Stored(1, "reply-to"), addresses);
}

TEST_F(BugReportNet, AttachmentsOverTheLimitSendNothingAndSaySo) {
    // resize_file gives each file its size without writing any data.
    const auto sparse = [&](const std::string& name, std::uintmax_t size) {
        const std::string path = files.write(name, "");
        std::filesystem::resize_file(path, size);
        return path;
    };
    const std::string small = files.write("small.fas", ">a\r\nACGT\r\n");
    const std::string fits = sparse("fits.bin", MaxAttachmentBytes - 5);
    const std::string one = sparse("one.bin", MaxAttachmentBytes + 1);
    const std::string half = sparse("half.bin", MaxAttachmentBytes / 2 + 1);
    // Each set is over the limit: one file by a byte; two halves by at least a byte plus the small
    // file; and fits plus the 10-byte small file comes to MaxAttachmentBytes + 5.
    const std::vector<std::string> tooMuch[] = {{one}, {small, half, half}, {fits, small}};
    for (const std::vector<std::string>& attachments : tooMuch) {
        const BugReportResult result =
            SendBugReport({"Ana", "a@lab.test", "x", attachments}, Settings(), std::time(nullptr));
        EXPECT_EQ(result.outcome, BugReportOutcome::AttachmentsTooLarge) << attachments.size();
        EXPECT_EQ(result.status,
                  "Info: Error! The attached files hold more than 10 MB together: remove some and send again!");
    }
    // The size check runs before any connection, so none of the three cases reached the server.
    EXPECT_TRUE(Commands().empty()) << "the server was contacted: " << Commands();
    EXPECT_EQ(StoredCount(), 0);

    // The same file that made the third set too large is under the limit on its own and is sent
    // whole.
    const BugReportResult sent = SendBugReport({"Ana", "a@lab.test", "x", {fits}}, Settings(), std::time(nullptr));
    ASSERT_EQ(sent.outcome, BugReportOutcome::Sent) << sent.status;
    EXPECT_EQ(Stored(1, "attachment-1").size(), MaxAttachmentBytes - 5);
}

// A refused mail is reported as Failed with a generic status, unlike the CannotContact cases:
// first this server takes no mail without a login, then it refuses the recipients.
TEST_F(BugReportNet, RefusedMessageOrMissingLoginIsASendFailure) {
    MailSettings noAccount = Settings();
    noAccount.server.account.clear();  // this server takes mail only after a login
    const BugReportResult unauthenticated =
        SendBugReport({"Ana", "a@lab.test", "x", {}}, noAccount, std::time(nullptr));
    EXPECT_EQ(unauthenticated.outcome, BugReportOutcome::Failed);
    EXPECT_EQ(unauthenticated.status, "Info: Send Failed!");

    StartServer({"--tls", certificate.certificate(), certificate.key(), "--refuse-recipients"});
    const BugReportResult refused = SendBugReport({"Ana", "a@lab.test", "x", {}}, Settings(), std::time(nullptr));
    EXPECT_EQ(refused.outcome, BugReportOutcome::Failed);
    EXPECT_EQ(refused.status, "Info: Send Failed!");
    // Both servers share the store folder, so this count covers both attempts.
    EXPECT_EQ(StoredCount(), 0);
}

// The silent server never answers, so without the cancel callback the send would wait on the
// server. Another thread sets the atomic flag after 300 ms; the result is Cancelled with an empty
// status, well within 10 seconds.
TEST_F(BugReportNet, CancelStopsTheWaitForAServerThatSaysNothing) {
    SilentPort silent;
    MailSettings settings = Settings();
    settings.server.port = silent.port();
    std::atomic<bool> cancel{false};
    std::thread closer([&] {
        std::this_thread::sleep_for(300ms);
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const BugReportResult result =
        SendBugReport({"Ana", "a@lab.test", "x", {}}, settings, std::time(nullptr), [&] { return cancel.load(); });
    closer.join();
    EXPECT_EQ(result.outcome, BugReportOutcome::Cancelled);
    EXPECT_EQ(result.status, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}
