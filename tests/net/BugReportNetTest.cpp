#include <gtest/gtest.h>

#include <atomic>
#include <boost/regex.hpp>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "model/BugReport.h"
#include "model/ProcessRunner.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

using namespace std::chrono_literals;

namespace {
const char* const Password = "s3cret word";

std::string BinaryBytes(size_t size) {
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// A mail server of our own on the loopback interface, and the settings that point at it.
class BugReportNet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server->started()); }

    void StartServer(std::vector<std::string> extra) {
        std::vector<std::string> arguments{store.path(), "--user", "reporter", "--password", Password};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        server = std::make_unique<LoopbackServer>("smtp_server.py", arguments);
        ASSERT_TRUE(server->started());
    }
    MailSettings Settings() const {
        MailSettings settings;
        settings.server.host = "127.0.0.1";
        settings.server.port = server->port();
        settings.server.account = "reporter";
        settings.server.password = Password;
        settings.sender = "reporter@loopback.test";
        settings.recipient = "maintainer@loopback.test";
        return settings;
    }
    // A part of the n-th stored message.
    std::string Stored(int n, const std::string& part) const {
        return ReadBytes(store.path() + "/" + std::to_string(n) + "/" + part);
    }
    int StoredCount() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(store.path()))
            count += entry.path().filename().string().front() != '.';
        return count;
    }

    TempFolder store;
    TempFolder files;
    std::unique_ptr<LoopbackServer> server = std::make_unique<LoopbackServer>(
        "smtp_server.py", std::vector<std::string>{store.path(), "--user", "reporter", "--password", Password});
};
}  // namespace

TEST_F(BugReportNet, ReportArrivesWithItsSubjectBodyReplyAddressAndAttachments) {
    const std::string binary = BinaryBytes(300000);  // NUL, CR LF, a line of one '.', anything
    const std::string genes = ">gene 1\r\nACGT\r\n.\r\n>gene 2\r\nTTGA\r\n";
    BugReport report;
    report.name = "José Wang 王";
    report.email = "jose@lab.example";
    report.description = "Align stops on file 3.\r\n.\r\nSecond line — with a dash.";
    report.attachments = {files.write("data.bin", binary), files.file("deleted.fas"), files.path(),
                          files.write("基因 1.fas", genes)};

    const BugReportResult result = SendBugReport(report, Settings(), std::time(nullptr));
    ASSERT_EQ(result.outcome, BugReportOutcome::Sent) << result.status;
    EXPECT_EQ(result.status, "Info: Send Successfully!");
    EXPECT_EQ(result.attached, 2);

    ASSERT_EQ(StoredCount(), 1);
    EXPECT_EQ(Stored(1, "subject"), "Bug report of Corvidane");
    EXPECT_EQ(Stored(1, "from"), "reporter@loopback.test");
    EXPECT_EQ(Stored(1, "to"), "maintainer@loopback.test");
    EXPECT_EQ(Stored(1, "reply-to"), "jose@lab.example");
    EXPECT_EQ(Stored(1, "envelope"), "reporter@loopback.test\nmaintainer@loopback.test\n");
    EXPECT_EQ(Stored(1, "session"), "tls=0\nlogin=reporter\n");
    EXPECT_TRUE(Stored(1, "content-type").starts_with("multipart/mixed")) << Stored(1, "content-type");
    EXPECT_TRUE(boost::regex_match(Stored(1, "date"),
                                   boost::regex("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d [A-Z][a-z][a-z] \\d{4} "
                                                "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}")))
        << Stored(1, "date");
    EXPECT_EQ(Stored(1, "body"), BugReportBody(report));
    EXPECT_EQ(Stored(1, "attachment-1.name"), "data.bin");
    EXPECT_EQ(Stored(1, "attachment-1"), binary);
    EXPECT_EQ(Stored(1, "attachment-2.name"), "基因 1.fas");
    EXPECT_EQ(Stored(1, "attachment-2"), genes);
    EXPECT_FALSE(std::filesystem::exists(store.path() + "/1/attachment-3"));
    EXPECT_EQ(Stored(1, "raw").find(Password), std::string::npos);
}

TEST_F(BugReportNet, AllFieldsEmptyStillSendsTheFrameOfTheBody) {
    const BugReportResult result = SendBugReport({}, Settings(), std::time(nullptr));
    ASSERT_EQ(result.outcome, BugReportOutcome::Sent) << result.status;
    EXPECT_EQ(Stored(1, "body"), "\r\n" + std::string(50, '*') + "\r\nReporter:  | Reporter Email: ");
    EXPECT_EQ(Stored(1, "reply-to"), "");  // no reply address, no header
    EXPECT_TRUE(Stored(1, "content-type").starts_with("text/plain")) << Stored(1, "content-type");
    EXPECT_EQ(Stored(1, "subject"), "Bug report of Corvidane");
}

TEST_F(BugReportNet, NoContactOrARefusedLoginSaysTheServerCannotBeContacted) {
    RefusingPort refusing;
    MailSettings wrongPassword = Settings();
    wrongPassword.server.password = "not it";
    MailSettings refused = Settings();
    refused.server.port = refusing.port();
    MailSettings unknownHost = Settings();
    unknownHost.server.host = "no-such-host.invalid";
    for (const MailSettings& settings : {wrongPassword, refused, unknownHost}) {
        const BugReportResult result = SendBugReport({"Ana", "a@lab.test", "x", {}}, settings, std::time(nullptr));
        EXPECT_EQ(result.outcome, BugReportOutcome::CannotContact) << settings.server.host << ":" << settings.server.port;
        EXPECT_EQ(result.status, "Info: Error! Cannot contact smtp server! Please try again later!");
    }
    const SmtpResult direct = SendSmtpMail(wrongPassword.server, "r@l.test", {"m@l.test"}, "Subject: x\r\n\r\nx\r\n");
    EXPECT_EQ(direct.outcome, SmtpOutcome::NoContact);
    EXPECT_EQ(direct.error.find("not it"), std::string::npos) << direct.error;
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(BugReportNet, RefusedMessageOrMissingLoginIsASendFailure) {
    MailSettings noAccount = Settings();
    noAccount.server.account.clear();  // this server takes mail only after a login
    const BugReportResult unauthenticated = SendBugReport({"Ana", "a@lab.test", "x", {}}, noAccount, std::time(nullptr));
    EXPECT_EQ(unauthenticated.outcome, BugReportOutcome::Failed);
    EXPECT_EQ(unauthenticated.status, "Info: Send Failed!");

    StartServer({"--refuse-recipients"});
    const BugReportResult refused = SendBugReport({"Ana", "a@lab.test", "x", {}}, Settings(), std::time(nullptr));
    EXPECT_EQ(refused.outcome, BugReportOutcome::Failed);
    EXPECT_EQ(refused.status, "Info: Send Failed!");
    EXPECT_EQ(StoredCount(), 0);
}

TEST_F(BugReportNet, StartTlsIsUsedWhenOfferedAndAnUntrustedServerGetsNothing) {
    ProcessRequest request;
    request.program = "/usr/bin/openssl";
    request.arguments = {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", files.file("key.pem"), "-out",
                         files.file("cert.pem")};
    ASSERT_TRUE(RunProcess(request).succeeded());
    StartServer({"--tls", files.file("cert.pem"), files.file("key.pem")});

    const BugReportResult untrusted = SendBugReport({"Ana", "a@lab.test", "x", {}}, Settings(), std::time(nullptr));
    EXPECT_EQ(untrusted.outcome, BugReportOutcome::CannotContact);
    EXPECT_EQ(StoredCount(), 0);

    MailSettings trusting = Settings();
    trusting.server.caFile = files.file("cert.pem");
    const BugReportResult sent = SendBugReport({"Ana", "a@lab.test", "over TLS", {}}, trusting, std::time(nullptr));
    ASSERT_EQ(sent.outcome, BugReportOutcome::Sent) << sent.status;
    EXPECT_EQ(Stored(1, "session"), "tls=1\nlogin=reporter\n");
}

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
    const BugReportResult result = SendBugReport({"Ana", "a@lab.test", "x", {}}, settings, std::time(nullptr),
                                                 [&] { return cancel.load(); });
    closer.join();
    EXPECT_EQ(result.outcome, BugReportOutcome::Cancelled);
    EXPECT_EQ(result.status, "");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}
