// SPDX-License-Identifier: MIT
// Sending the monthly pair to a real FTP server on 127.0.0.1, with the faults a station meets:
// a server that is not there, a refused login, a server gone in the middle of a file, one that
// never answers, a full disk, TLS that cannot be trusted and a server without renames.

#include "report/report_errors.h"
#include "report/sending/ftp_upload.h"
#include "report/sending/netrc_file.h"
#include "report/station/tls_use.h"
#include "support/environment.h"
#include "support/ftp_server.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testsupport::FtpServer;
using testsupport::readBytes;
using testsupport::TempDir;
using testsupport::writeBytes;

const std::vector<report::OutputFile> pair{{"RU0042_102026rmob.TXT", "oct| 00h|\n"},
                                           {"RU0042_102026.jpg", std::string(200'000, 'j')}};

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::ranges::sort(names);
    return names;
}

// The server's folder, the password file and limits short enough for a test that waits on a
// silent server.
class Upload : public testing::Test {
protected:
    Upload() {
        fs::create_directories(root / "rmob");
        writeNetrc("machine 127.0.0.1 login obs password secret\n");
    }
    void writeNetrc(const std::string& text, mode_t mode = 0600) const {
        writeBytes(netrc, text);
        ::chmod(netrc.c_str(), mode);
    }
    // TLS when the server offers it, as every server of these faults is plain but one.
    report::FtpTarget target(const FtpServer& server,
                             report::TlsUse tls = report::TlsUse::ifOffered) const {
        return {server.address(), "rmob", "obs", tls};
    }
    // The message of the failed send; nothing when it did not fail.
    std::string failure(const report::FtpTarget& to,
                        const std::vector<report::OutputFile>& files = pair) const {
        try {
            report::uploadFiles(to, files, netrc.string(), limits);
        } catch (const report::ReportError& e) {
            return e.what();
        }
        ADD_FAILURE() << "the send did not fail";
        return {};
    }
    // The pair of an earlier send, on the server.
    void sentBefore() const {
        for (const report::OutputFile& file : pair) {
            writeBytes(root / "rmob" / file.name, "sent before");
        }
    }
    void expectSentBeforeKept() const {
        for (const report::OutputFile& file : pair) {
            EXPECT_EQ(readBytes(root / "rmob" / file.name), "sent before") << file.name;
        }
    }

    TempDir root;
    TempDir home;
    fs::path netrc = home / ".netrc";
    report::UploadLimits limits{2, 2, 2, 20};
};

TEST_F(Upload, PutsThePairInTheFolderUnderItsNames) {
    const FtpServer server(root.path(), "good");
    sentBefore();
    const std::vector<std::string> sent =
        report::uploadFiles(target(server), pair, netrc.string(), limits);
    EXPECT_EQ(sent,
              (std::vector<std::string>{"ftp://" + server.address() + "/rmob/RU0042_102026rmob.TXT",
                                        "ftp://" + server.address() + "/rmob/RU0042_102026.jpg"}));
    for (const report::OutputFile& file : pair) {
        EXPECT_EQ(readBytes(root / "rmob" / file.name), file.bytes) << file.name;
    }
    EXPECT_EQ(namesIn(root / "rmob"),
              (std::vector<std::string>{"RU0042_102026.jpg", "RU0042_102026rmob.TXT"}))
        << "no temporary file stays";
}

TEST_F(Upload, MakesTheFolderWhenMissing) {
    const FtpServer server(root.path(), "good");
    report::uploadFiles({server.address(), "/stations/RU0042", "obs", report::TlsUse::ifOffered},
                        pair, netrc.string(), limits);
    EXPECT_EQ(readBytes(root / "stations/RU0042/RU0042_102026rmob.TXT"), pair[0].bytes);
}

TEST_F(Upload, AServerWithoutRenamesGetsTheFilesUnderTheirNames) {
    const FtpServer server(root.path(), "norename");
    report::uploadFiles(target(server), pair, netrc.string(), limits);
    for (const report::OutputFile& file : pair) {
        EXPECT_EQ(readBytes(root / "rmob" / file.name), file.bytes) << file.name;
    }
    EXPECT_EQ(namesIn(root / "rmob"),
              (std::vector<std::string>{"RU0042_102026.jpg", "RU0042_102026rmob.TXT"}))
        << "the temporary files are removed";
}

TEST_F(Upload, NoServerThere) {
    const testsupport::ClosedPort nowhere;
    const std::string to = nowhere.address();
    const std::string message = failure({to, "rmob", "obs"});
    EXPECT_TRUE(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://" + to +
                                    "/rmob/: no server answers there ("))
        << message;
    EXPECT_EQ(message.find(" after "), std::string::npos)
        << "the time the try took is left out, so that the same failure reads the same: "
        << message;
}

TEST_F(Upload, ARefusedLoginSaysSoAndShowsNoPassword) {
    const FtpServer server(root.path(), "good");
    writeNetrc("machine 127.0.0.1 login obs password wrong\n");
    sentBefore();
    const std::string message = failure(target(server));
    EXPECT_EQ(message, "cannot send RU0042_102026rmob.TXT to ftp://" + server.address() +
                           "/rmob/: the server refused the login of \"obs\" (is the password for "
                           "this machine and login in .netrc right?)");
    EXPECT_EQ(message.find("wrong"), std::string::npos);
    expectSentBeforeKept();
}

// The server ends while the first file comes in: the files of the last send stay whole.
TEST_F(Upload, AServerGoneMidTransferDamagesNothingSentBefore) {
    const FtpServer server(root.path(), "vanish");
    sentBefore();
    const std::string message = failure(target(server));
    EXPECT_TRUE(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://" +
                                    server.address() + "/rmob/: the connection broke off ("))
        << message;
    expectSentBeforeKept();
}

TEST_F(Upload, ASilentServerTimesOut) {
    // The limits of the fixture: two seconds for each answer.
    const FtpServer server(root.path(), "silent");
    const std::string message = failure(target(server));
    EXPECT_TRUE(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://" +
                                    server.address() +
                                    "/rmob/: the server did not answer in time ("))
        << message;
}

TEST_F(Upload, AFullDiskOnTheServerDamagesNothingSentBefore) {
    const FtpServer server(root.path(), "full");
    sentBefore();
    const std::string message = failure(target(server));
    EXPECT_TRUE(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://" +
                                    server.address() +
                                    "/rmob/: the server did not keep the file, its disk may be "
                                    "full ("))
        << message;
    expectSentBeforeKept();
}

// A server that offers TLS gets it; a certificate that no authority vouches for stops the send
// before the login, rather than sending the password to whoever answers.
TEST_F(Upload, TlsThatCannotBeTrustedStopsTheSendBeforeTheLogin) {
    const fs::path certificate = home / "server.pem";
    testsupport::writeSelfSignedCertificate(certificate);
    const FtpServer server(root.path(), "tls", certificate);
    const std::string message = failure(target(server));
    EXPECT_TRUE(message.starts_with("cannot send RU0042_102026rmob.TXT to ftp://" +
                                    server.address() +
                                    "/rmob/: the server's TLS certificate cannot be trusted, so "
                                    "nothing was sent ("))
        << message;
    EXPECT_TRUE(namesIn(root / "rmob").empty());
}

// The names of the commands the server received, in order.
std::vector<std::string> linesOf(const fs::path& file) {
    std::vector<std::string> lines;
    const std::string text = readBytes(file);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

bool received(const std::vector<std::string>& commands, const std::string& command) {
    return std::ranges::find(commands, command) != commands.end();
}

struct TlsCase {
    report::TlsUse tls;
    bool serverOffersTls; // with a certificate the client is told to trust
    bool sent;
    bool overTls;
};

void PrintTo(const TlsCase& c, std::ostream* os) {
    *os << report::tlsName(c.tls)
        << (c.serverOffersTls ? " to a server with TLS" : " to one without");
}

class TlsChoice : public Upload, public testing::WithParamInterface<TlsCase> {};

// TLS required goes no further than AUTH with a server that refuses it: the login is never sent.
TEST_P(TlsChoice, DecidesWhetherTheLoginGoesOut) {
    const TlsCase& c = GetParam();
    const fs::path certificate = home / "server.pem";
    testsupport::writeSelfSignedCertificate(certificate);
    const fs::path commands = home / "commands";
    const FtpServer server(root.path(), c.serverOffersTls ? "tls" : "good",
                           c.serverOffersTls ? certificate : fs::path(), commands);
    std::string message;
    try {
        report::uploadFiles(target(server, c.tls), pair, netrc.string(), limits, nullptr,
                            certificate.string() + ".crt");
    } catch (const report::ReportError& e) {
        message = e.what();
    }
    const std::vector<std::string> seen = linesOf(commands);
    if (c.sent) {
        EXPECT_EQ(message, "");
        EXPECT_EQ(readBytes(root / "rmob" / pair[0].name), pair[0].bytes);
        EXPECT_TRUE(received(seen, "USER"));
    } else {
        EXPECT_EQ(message, "cannot send RU0042_102026rmob.TXT to ftp://" + server.address() +
                               "/rmob/: the server offers no TLS, which tls=required asks for, so "
                               "nothing was sent, not even the login (" +
                               message.substr(message.rfind('(') + 1));
        EXPECT_FALSE(received(seen, "USER")) << "the login stays unsent";
        EXPECT_FALSE(received(seen, "PASS"));
        EXPECT_TRUE(namesIn(root / "rmob").empty());
    }
    EXPECT_EQ(received(seen, "AUTH"), c.tls != report::TlsUse::never);
    EXPECT_EQ(received(seen, "PBSZ"), c.overTls) << "the files go over TLS";
}

INSTANTIATE_TEST_SUITE_P(Uses, TlsChoice,
                         testing::Values(TlsCase{report::TlsUse::required, false, false, false},
                                         TlsCase{report::TlsUse::required, true, true, true},
                                         TlsCase{report::TlsUse::ifOffered, false, true, false},
                                         TlsCase{report::TlsUse::ifOffered, true, true, true},
                                         TlsCase{report::TlsUse::never, false, true, false},
                                         TlsCase{report::TlsUse::never, true, true, false}));

struct MissingCase {
    const char* what;
    report::FtpTarget target;
    const char* message;
};

class UploadNeeds : public Upload, public testing::WithParamInterface<MissingCase> {};

TEST_P(UploadNeeds, AServerAndAUser) {
    EXPECT_EQ(failure(GetParam().target), GetParam().message) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, UploadNeeds,
    testing::Values(MissingCase{"no server",
                                {"", "rmob", "obs"},
                                "no FTP server to send to: set \"server\" of [rmob] (in "
                                "radiometeor: Обсерватория → Станция RMOB...) or give --server"},
                    MissingCase{"no user",
                                {"127.0.0.1", "rmob", ""},
                                "no FTP user to send to: set \"user\" of [rmob] (in radiometeor: "
                                "Обсерватория → Станция RMOB...) or give --user"}));

struct NetrcCase {
    const char* what;
    mode_t mode;         // 0: no file
    const char* message; // after the path
};

class NetrcCheck : public Upload, public testing::WithParamInterface<NetrcCase> {};

TEST_P(NetrcCheck, RefusesAPasswordFileOthersMayRead) {
    const NetrcCase& c = GetParam();
    if (c.mode == 0) {
        fs::remove(netrc);
    } else {
        ::chmod(netrc.c_str(), c.mode);
    }
    const FtpServer server(root.path(), "good");
    const std::string path = netrc.string();
    std::string expected = c.message;
    for (std::size_t at; (at = expected.find("{}")) != std::string::npos;) {
        expected.replace(at, 2, path);
    }
    EXPECT_EQ(failure(target(server)), expected) << c.what;
    EXPECT_TRUE(namesIn(root / "rmob").empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, NetrcCheck,
    testing::Values(
        NetrcCase{"missing", 0,
                  "no {}: the FTP password is read from there; write the line \"machine HOST "
                  "login USER password PASSWORD\" into it and make it yours alone with chmod "
                  "600 {}"},
        NetrcCase{"readable by all", 0644,
                  "{} may be read or changed by others (mode 644); it holds the FTP password: "
                  "make it yours alone with chmod 600 {}"},
        NetrcCase{"readable by the group", 0640,
                  "{} may be read or changed by others (mode 640); it holds the FTP password: "
                  "make it yours alone with chmod 600 {}"},
        NetrcCase{"writable by others", 0602,
                  "{} may be read or changed by others (mode 602); it holds the FTP password: "
                  "make it yours alone with chmod 600 {}"}));

TEST_F(Upload, APasswordFileOfAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give the file away";
    }
    ASSERT_EQ(::chown(netrc.c_str(), 65534, 65534), 0);
    EXPECT_EQ(failure({"127.0.0.1:21", "rmob", "obs"}),
              netrc.string() +
                  " belongs to another user; the FTP password must be in a file of your own");
}

TEST(NetrcPath, IsInTheHomeFolder) {
    const testsupport::ScopedVariable home("HOME", "/home/observer");
    EXPECT_EQ(report::netrcPath(), "/home/observer/.netrc");
}

} // namespace
