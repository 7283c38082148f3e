// SPDX-License-Identifier: MIT
// Faults of the log files met by the four writers of the main window: the registration of a
// held signal, the sample of the sampling timer, the day summary of File -> "Выход" and the
// journal's echo row at a release. Each case runs again in a fresh process of its own, which is
// the program: the fault comes, the writer shows its error box, the program goes on, the fault
// goes, and the next write of the same writer lands whole. Among the faults, what may stand in
// place of a log, made for real: a named pipe, a link to the zero device, a socket, a link to a
// folder, a link to a missing file.

#include "platform/file_append.h"
#include "support/fault_causes.h"
#include "support/fresh_process.h"
#include "support/special_files.h"
#include "window_fixture.h"

#include <QTest>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using testsupport::readBytes;

using testsupport::FaultCause;
using testsupport::SpecialFile;

struct Fault {
    const char* name;
    FaultCause cause;
    const char* failure; // the message up to the file's name; nullptr: see TooManyOpenFiles
    const char* reason;  // the system's text for the cause, or ours where it has none
    testsupport::SpecialFile inPlace = {};
};

const Fault faults[] = {
    {"FileSizeLimit", FaultCause::FileSizeLimit, "Cannot write file", "File too large"},
    {"FullDisk", FaultCause::FullDisk, "Cannot write file", "No space left on device"},
    // The open of a log that is there fails, or the creation of one yet to be made.
    {"TooManyOpenFiles", FaultCause::TooManyOpenFiles, nullptr, "Too many open files"},
    {"ReadOnlyLog", FaultCause::ReadOnlyFile, "Cannot open file", "Permission denied"},
    {"LockedLog", FaultCause::LockedFile, "Cannot open file", "Resource temporarily unavailable"},
    {"VanishedFolder", FaultCause::VanishedFolder, "Cannot create file",
     "No such file or directory"},
    {"NamedPipe", FaultCause::InPlaceOfTheFile, "Cannot open file", "Is a named pipe, not a file",
     SpecialFile::NamedPipe},
    {"LinkToZeroDevice", FaultCause::InPlaceOfTheFile, "Cannot open file",
     "Is a device, not a file", SpecialFile::LinkToZeroDevice},
    {"Socket", FaultCause::InPlaceOfTheFile, "Cannot open file", "Is a socket, not a file",
     SpecialFile::Socket},
    {"LinkToFolder", FaultCause::InPlaceOfTheFile, "Cannot open file", "Is a directory",
     SpecialFile::LinkToFolder},
    // The append once tried the open and the exclusive creation in turn for ever here.
    {"DanglingLink", FaultCause::InPlaceOfTheFile, "Cannot create file",
     "Is a symbolic link to a missing file", SpecialFile::DanglingLink},
};

enum class Writer { Registration, Sample, DaySummary, Journal };

struct WriterCase {
    const char* name;
    Writer writer;
};

const WriterCase writers[] = {
    {"Registration", Writer::Registration},
    {"Sample", Writer::Sample},
    {"DaySummary", Writer::DaySummary},
    {"Journal", Writer::Journal},
};

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

void PrintTo(const WriterCase& w, std::ostream* os) {
    *os << w.name;
}

// A line the log held before the fault came.
const std::string earlierLine = "11:00:00\r\n";

class LogFaultTest : public uitest::WindowTest,
                     public testing::WithParamInterface<std::tuple<Fault, WriterCase>> {
protected:
    void write(Writer writer) {
        switch (writer) {
        case Writer::Registration:
            tickTimer1();
            break;
        case Writer::Sample:
            ticks.tick(form.checker);
            break;
        case Writer::DaySummary:
            uitest::menuItem(form, "Файл", "Выход")->trigger();
            break;
        case Writer::Journal: // the hold ends with its echo row, the next begins
            QTest::mouseRelease(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
            QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
            break;
        }
    }

    static const char* logOf(Writer writer) {
        switch (writer) {
        case Writer::Registration:
            return registrationLog;
        case Writer::Sample:
            return samplingLog;
        case Writer::DaySummary:
            return daySummary;
        case Writer::Journal:
            return journal;
        }
        return "";
    }
};

// The clock stands at 12:34:56 (a Timer1 tick moves it by 55 ms); nothing has been registered
// when the summary is written, nor during a hold that ends at once. A journal made anew gets
// its header with the row.
std::string linesOf(Writer writer, const std::string& before) {
    switch (writer) {
    case Writer::DaySummary:
        return "12:34:56 0\r\n";
    case Writer::Journal:
        return std::string(before.empty() ? "utc,local,event,seconds,registrations\r\n" : "") +
               "2024-03-05T12:34:56.000Z,12:34:56,echo,0.000,0\r\n";
    case Writer::Registration:
    case Writer::Sample:
        break;
    }
    return "12:34:56\r\n";
}

TEST_P(LogFaultTest, ShowsItsBoxGoesOnAndWritesWholeOnceTheFaultIsGone) {
    // Not a structured binding: the lambdas below capture these, which clang 14 refuses.
    const auto& fault = std::get<0>(GetParam());
    const auto& writer = std::get<1>(GetParam());
    if (!testsupport::canMakeHere(fault.cause) || !testsupport::continueInFreshProcess()) {
        return;
    }
    std::optional<testsupport::TinyTmpfs> disk;
    if (fault.cause == FaultCause::FullDisk) {
        disk.emplace(folder / "disk");
    }
    // On screen before the fault, as the observer sees it: the toolkit starts its painting
    // threads at the first paints, and with no descriptor left it could start none (GLib ends
    // the process when a new thread's wakeup pipe cannot be made).
    QCoreApplication::processEvents();
    const std::string log = logOf(writer.writer);
    if (writer.writer != Writer::DaySummary) {
        QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    }
    // With no descriptor left nothing can be read: what the log held is read before the fault.
    const std::string unfaulted = testsupport::whatStandsAt(log);
    const bool logThere = fs::exists(fs::symlink_status(log));
    // The fault meets a log that holds a line, or a log on the full disk.
    if (fault.cause == FaultCause::FileSizeLimit || fault.cause == FaultCause::ReadOnlyFile ||
        fault.cause == FaultCause::LockedFile) {
        testsupport::writeBytes(log, earlierLine);
    }
    if (disk) {
        fs::current_path(disk->path());
    }
    // For a read-only log the program's files are the other user's; only the log is read-only.
    testsupport::MadeFault inProgram(fault.cause,
                                     {.file = log,
                                      .sizeLimit = static_cast<off_t>(earlierLine.size()),
                                      .disk = disk ? &*disk : nullptr,
                                      .inPlace = fault.inPlace,
                                      .usersFolder = fs::current_path()});
    inProgram.make();
    const std::string before =
        fault.cause == FaultCause::TooManyOpenFiles ? unfaulted : testsupport::whatStandsAt(log);
    const char* failure = fault.failure != nullptr ? fault.failure
                          : logThere               ? "Cannot open file"
                                                   : "Cannot create file";
    // The folder is gone in one case: the name then has no folder to stand in.
    const std::string path = platform::fullPath(log);

    const auto failed = uitest::closeDialogs([&] { write(writer.writer); });
    ASSERT_EQ(failed.size(), 1u) << "one error box";
    EXPECT_EQ(failed[0].text.toStdString(),
              std::string(failure) + " \"" + path + "\". " + fault.reason + ".");
    EXPECT_TRUE(failed[0].stopIcon);
    if (fault.cause != FaultCause::TooManyOpenFiles) { // which leaves nothing to read the log with
        EXPECT_EQ(testsupport::whatStandsAt(log), before)
            << "nothing of the failed line is in the log";
    }
    EXPECT_TRUE(form.isVisible()) << "the program goes on";
    if (writer.writer == Writer::Registration) {
        EXPECT_EQ(tally.slotHits[0], 1) << "counted before the append failed";
        EXPECT_EQ(form.TimeLabel->text(), QStringLiteral("Сейчас 00:00:00"))
            << "the rest of the tick is skipped";
    }

    inProgram.takeAway();
    const auto succeeded = uitest::closeDialogs([&] { write(writer.writer); });
    EXPECT_TRUE(succeeded.empty()) << succeeded.front().text.toStdString();
    // What stood in place of the log is gone: the log is made anew.
    const std::string kept = fault.cause == FaultCause::InPlaceOfTheFile ? "" : before;
    EXPECT_EQ(readBytes(log), kept + linesOf(writer.writer, kept));
    EXPECT_EQ(form.isVisible(), writer.writer != Writer::DaySummary)
        << "a written summary closes the window";
}

INSTANTIATE_TEST_SUITE_P(Logs, LogFaultTest,
                         testing::Combine(testing::ValuesIn(faults), testing::ValuesIn(writers)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) +
                                    std::get<1>(test.param).name;
                         });

class VanishedFolderTest : public uitest::WindowTest {};

// The process's current folder is the removed one, whatever is made at its path afterwards.
TEST_F(VanishedFolderTest, MadeAgainAtTheSamePathIsNotWhereTheLogsGo) {
    if (!testsupport::continueInFreshProcess()) {
        return;
    }
    QTest::mousePress(form.meteor, Qt::LeftButton, {}, QPoint(16, 16));
    const fs::path path = fs::current_path();
    fs::remove_all(path);
    const auto failed = uitest::closeDialogs([&] { tickTimer1(); });
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].text.toStdString(), std::string("Cannot create file \"") + registrationLog +
                                                "\". No such file or directory.");
    fs::create_directory(path);
    const auto again = uitest::closeDialogs([&] { tickTimer1(); });
    EXPECT_TRUE(again.empty()) << "the same failure opens no second box";
    EXPECT_TRUE(fs::is_empty(path)) << "nothing reaches the folder made again";
    EXPECT_EQ(tally.slotHits[0], 2) << "the registrations are still counted";
    fs::current_path(path);
    tickTimer1();
    EXPECT_EQ(readBytes(path / registrationLog), "12:34:56\r\n");
}

} // namespace
