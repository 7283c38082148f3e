// SPDX-License-Identifier: MIT
// The command line both commands share: the reading of the options, its faults in the command's
// words, and the statuses and messages of a run.

#include "command_line/arguments.h"
#include "command_line/run.h"
#include "platform/errors.h"
#include "version/version.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using Args = std::vector<std::string>;

struct Toy {
    bool help = false;
    bool version = false;
    std::string file{};
    std::string name{};
    std::vector<std::string> tags{};
    bool loud = false;
};

using Option = command_line::Option<Toy>;

constexpr std::array toyOptions{
    Option{"--name", [](Toy& t, std::string_view, const std::string& v) { t.name = v; }},
    Option{.name = "--tag",
           .set = [](Toy& t, std::string_view option,
                     const std::string& v) { t.tags.push_back(std::string(option) + ":" + v); },
           .repeatable = true},
    Option{.name = "--loud", .flag = &Toy::loud},
};

void fileValue(Toy& toy, const std::string& argument) {
    toy.file = argument;
}

// A command whose messages are not English: each fault marked, its value in brackets.
std::string marked(const char* english, std::string_view value) {
    return std::string("<") + english + "|" + std::string(value) + ">";
}

struct Reading {
    Toy toy;
    std::vector<std::string> given;
};

Reading read(const Args& arguments, bool withFile) {
    Reading r;
    const command_line::Grammar<Toy> grammar{toyOptions, withFile ? fileValue : nullptr};
    r.given = command_line::readArguments(arguments, grammar, r.toy);
    return r;
}

struct ValidCase {
    const char* what;
    Args arguments;
    bool withFile;
    Toy expected;
    std::vector<std::string> given;
};

class ValidArgumentsTest : public testing::TestWithParam<ValidCase> {};

TEST_P(ValidArgumentsTest, AreRead) {
    const ValidCase& c = GetParam();
    const Reading r = read(c.arguments, c.withFile);
    EXPECT_EQ(r.toy.help, c.expected.help) << c.what;
    EXPECT_EQ(r.toy.version, c.expected.version) << c.what;
    EXPECT_EQ(r.toy.file, c.expected.file) << c.what;
    EXPECT_EQ(r.toy.name, c.expected.name) << c.what;
    EXPECT_EQ(r.toy.tags, c.expected.tags) << c.what;
    EXPECT_EQ(r.toy.loud, c.expected.loud) << c.what;
    EXPECT_EQ(r.given, c.given) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ValidArgumentsTest,
    testing::Values(
        ValidCase{"nothing", {}, false, {}, {}},
        ValidCase{"value after the name and after =",
                  {"--name", "a b", "--tag=x=y"},
                  false,
                  {.name = "a b", .tags = {"--tag:x=y"}},
                  {"--name", "--tag"}},
        ValidCase{"an empty value", {"--name="}, false, {}, {"--name"}},
        ValidCase{"a value that looks like an option",
                  {"--name", "--loud"},
                  false,
                  {.name = "--loud"},
                  {"--name"}},
        ValidCase{"repeated",
                  {"--tag", "1", "--tag", "2"},
                  false,
                  {.tags = {"--tag:1", "--tag:2"}},
                  {"--tag", "--tag"}},
        ValidCase{"a flag", {"--loud"}, false, {.loud = true}, {"--loud"}},
        ValidCase{"help, short help and version, given twice",
                  {"-h", "--version", "--help", "--version"},
                  false,
                  {.help = true, .version = true},
                  {}},
        ValidCase{
            "a file, and - as one", {"--loud", "-"}, true, {.file = "-", .loud = true}, {"--loud"}},
        ValidCase{"a file among the options",
                  {"--name", "n", "f.wav", "--loud"},
                  true,
                  {.file = "f.wav", .name = "n", .loud = true},
                  {"--name", "--loud"}}));

struct FaultCase {
    Args arguments;
    bool withFile;
    std::string english;
    std::string marked;
};

class ArgumentFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ArgumentFaultTest, IsSaidInTheCommandsWords) {
    const FaultCase& c = GetParam();
    for (const bool english : {true, false}) {
        Toy toy;
        const command_line::Grammar<Toy> grammar{
            toyOptions, c.withFile ? fileValue : nullptr,
            english ? command_line::SayFault{command_line::inEnglish} : marked};
        try {
            command_line::readArguments(c.arguments, grammar, toy);
            ADD_FAILURE() << "accepted: " << testing::PrintToString(c.arguments);
        } catch (const command_line::OptionError& e) {
            EXPECT_EQ(e.what(), english ? c.english : c.marked)
                << testing::PrintToString(c.arguments);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ArgumentFaultTest,
    testing::Values(
        FaultCase{{"--frob"},
                  false,
                  "unknown option \"--frob\" (see --help)",
                  "<unknown option \"%1\" (see --help)|--frob>"},
        FaultCase{{"--frob=1"},
                  false,
                  "unknown option \"--frob=1\" (see --help)",
                  "<unknown option \"%1\" (see --help)|--frob=1>"},
        FaultCase{{"--help=1"},
                  false,
                  "unknown option \"--help=1\" (see --help)",
                  "<unknown option \"%1\" (see --help)|--help=1>"},
        FaultCase{{"--fr\x1b[2Job"},
                  false,
                  "unknown option \"--fr\\x1b[2Job\" (see --help)",
                  "<unknown option \"%1\" (see --help)|--fr\\x1b[2Job>"},
        FaultCase{{"f.wav"},
                  false,
                  "unknown option \"f.wav\" (see --help)",
                  "<unknown option \"%1\" (see --help)|f.wav>"},
        FaultCase{{"-x"},
                  true,
                  "unknown option \"-x\" (see --help)",
                  "<unknown option \"%1\" (see --help)|-x>"},
        FaultCase{{"--name", "a", "--name=b"},
                  false,
                  "--name is given twice",
                  "<%1 is given twice|--name>"},
        FaultCase{
            {"--loud", "--loud"}, false, "--loud is given twice", "<%1 is given twice|--loud>"},
        FaultCase{{"--name"}, false, "--name needs a value", "<%1 needs a value|--name>"},
        FaultCase{{"--loud=yes"}, false, "--loud takes no value", "<%1 takes no value|--loud>"}));

// A command on the shared frame, its work failing as told.
int runToy(const Args& arguments, const std::function<void()>& fail, std::string& out,
           std::string& err) {
    const command_line::Command<Toy> command{
        "toy",
        [](const Args& a) {
            Toy toy;
            command_line::readArguments(a, command_line::Grammar<Toy>{toyOptions}, toy);
            return toy;
        },
        [] { return std::string("Usage: toy\n"); }};
    std::ostringstream o;
    std::ostringstream e;
    const int status = command_line::run(command, arguments, o, e, [&](const Toy&) {
        o << "worked\n";
        fail();
    });
    out = o.str();
    err = e.str();
    return status;
}

struct RunCase {
    const char* what;
    Args arguments;
    std::function<void()> fail;
    int status;
    std::string out;
    std::string err;
};

class RunTest : public testing::TestWithParam<RunCase> {};

TEST_P(RunTest, GivesTheStatusAndOneLine) {
    const RunCase& c = GetParam();
    std::string out;
    std::string err;
    EXPECT_EQ(runToy(c.arguments, c.fail, out, err), c.status) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(err, c.err) << c.what;
}

const std::function<void()> works = [] {};

INSTANTIATE_TEST_SUITE_P(
    Statuses, RunTest,
    testing::Values(
        RunCase{"done", {}, works, 0, "worked\n", ""},
        RunCase{"help before the version", {"--version", "-h"}, works, 0, "Usage: toy\n", ""},
        RunCase{"version",
                {"--version"},
                works,
                0,
                std::string("toy ") + radiometeor::version + "\n",
                ""},
        RunCase{"help with a fault of the command line",
                {"--help", "--frob"},
                works,
                2,
                "",
                "toy: unknown option \"--frob\" (see --help)\n"},
        RunCase{"a fault of the command line found by the work",
                {},
                [] { throw command_line::OptionError("--name is too long"); },
                2,
                "worked\n",
                "toy: --name is too long\n"},
        RunCase{"a zone that names none",
                {},
                [] { throw platform::ZoneError("unknown time zone \"Mars/Base\""); },
                2,
                "worked\n",
                "toy: unknown time zone \"Mars/Base\"\n"},
        RunCase{"a failure",
                {},
                [] { throw platform::FileError("Cannot read file \"x\"."); },
                1,
                "worked\n",
                "toy: Cannot read file \"x\".\n"}));

} // namespace
