// SPDX-License-Identifier: MIT
// Every default of the two commands as the code takes it, as --help names it and as the man
// pages, English and Russian, name it: one table per command.

#include "detect/audio_settings.h"
#include "detect/command/options.h"
#include "platform/plain_number.h"
#include "report/command/options.h"
#include "report/station/tls_use.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The text a man page shows of its source: macros of fonts dropped (their arguments run
// together as the alternating fonts set them), "\-" as "-", each paragraph (.TP, .SH, .PP) a
// line, white space as single spaces.
std::string shownText(const std::string& source) {
    std::istringstream lines(source);
    std::string shown;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(".TP") || line.starts_with(".SH") || line.starts_with(".PP")) {
            shown += '\n';
            continue;
        }
        if (line.starts_with(".")) {
            const std::size_t space = line.find(' ');
            const std::string macro = line.substr(1, space == std::string::npos ? 0 : space - 1);
            const bool alternating = macro.size() == 2;
            std::string words;
            bool quoted = false;
            for (std::size_t i = space == std::string::npos ? line.size() : space + 1;
                 i < line.size(); ++i) {
                if (line[i] == '"') {
                    quoted = !quoted;
                } else if (line[i] != ' ' || quoted || !alternating) {
                    words += line[i];
                }
            }
            line = words;
        }
        for (const std::string font : {"\\fR", "\\fB", "\\fI"}) {
            for (std::size_t at; (at = line.find(font)) != std::string::npos;) {
                line.erase(at, font.size());
            }
        }
        for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) {
            line.erase(at, 1);
        }
        shown += line + ' ';
    }
    std::string single;
    for (const char c : shown) {
        if (c == ' ' && (single.empty() || single.back() == ' ' || single.back() == '\n')) {
            continue;
        }
        if (c == '\n' && !single.empty() && single.back() == ' ') {
            single.pop_back();
        }
        single += c;
    }
    return single;
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    return text.str();
}

// The paragraph of a man page that begins with `heading`; empty when none does.
std::string manEntry(const std::string& page, const std::string& heading) {
    std::istringstream paragraphs(shownText(page));
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        if (paragraph.starts_with(heading)) {
            return paragraph;
        }
    }
    return {};
}

// The lines of --help that describe the option, white space as single spaces; empty when no
// line begins with it.
std::string helpEntry(const std::string& help, const std::string& option) {
    const std::size_t start = help.find("\n  " + option);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = help.find("\n  -", start + 1);
    std::string entry;
    for (const char c : help.substr(start + 1, end - start - 1)) {
        if ((c != ' ' && c != '\n') || (!entry.empty() && entry.back() != ' ')) {
            entry += c == '\n' ? ' ' : c;
        }
    }
    return entry;
}

// One default: what the code takes and how each text says it, "{}" standing for `code`.
struct Default {
    std::string option;
    std::string code;
    std::string help;
    std::string english;
    std::string russian;
    std::string manHeading = option; // the man pages' paragraph, when not the option's
};

std::string filled(std::string text, const std::string& value) {
    if (const std::size_t at = text.find("{}"); at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

void expectAgreement(const std::string& program, const std::string& help,
                     const std::vector<Default>& defaults) {
    const std::string english = fileText(MAN_PAGES "/" + program + ".1");
    const std::string russian = fileText(MAN_PAGES "/ru/" + program + ".1");
    for (const Default& d : defaults) {
        const std::string inHelp = helpEntry(help, d.option);
        EXPECT_TRUE(inHelp.find(filled(d.help, d.code)) != std::string::npos)
            << program << " --help, " << d.option << ": \"" << filled(d.help, d.code)
            << "\" not in \"" << inHelp << "\"";
        for (const auto& [page, said] :
             {std::pair{&english, &d.english}, std::pair{&russian, &d.russian}}) {
            const std::string entry = manEntry(*page, d.manHeading);
            EXPECT_TRUE(entry.find(filled(*said, d.code)) != std::string::npos)
                << program << (page == &russian ? " (ru)" : "") << " man page, " << d.manHeading
                << ": \"" << filled(*said, d.code) << "\" not in \"" << entry << "\"";
        }
    }
}

// What the default of a folder or zone given as empty or "." is called.
std::string folderCode(const std::string& folder) {
    return folder == "." ? "current folder" : folder;
}

std::string zoneCode(const std::string& zone) {
    return zone.empty() ? "system's" : zone;
}

TEST(Defaults, OfRadiometeorDetectAgree) {
    using namespace detect;
    const command::Options options =
        command::parseOptions({"r.wav", "--start", "2026-10-10T21:00Z"});
    EXPECT_FALSE(options.band) << "--band given without being asked";
    EXPECT_FALSE(options.thresholdDb) << "--threshold-db given without being asked";
    const AudioSettings audio; // what [audio] gives when it says nothing
    expectAgreement("radiometeor-detect", command::usageText(),
                    {
                        {"--band", bandText(audio.band), "else {})", "else {}.", "иначе {}."},
                        {"--threshold-db", platform::shortestText(audio.thresholdDb), "else {})",
                         "else {}.", "иначе {}."},
                        {"--out", folderCode(options.outFolder), "(default: the {})",
                         "the {} by default", "по умолчанию текущая папка"},
                        {"--tz", zoneCode(options.timeZone), "(default: the {})",
                         "the {} by default", "по умолчанию системный"},
                    });
}

TEST(Defaults, OfRadiometeorReportAgree) {
    const report::Options options = report::parseOptions({"--month", "2026-10"});
    const auto refused = [](const std::string& option, int minutes) {
        try {
            report::parseOptions({"--month", "2026-10", option, std::to_string(minutes)});
            return false;
        } catch (const command_line::OptionError&) {
            return true;
        }
    };
    // The limits the texts name are those the code holds to.
    for (const auto& [option, most] : {std::pair{"--min-coverage", report::mostMinCoverage},
                                       std::pair{"--max-gap", report::mostMaxGap}}) {
        EXPECT_TRUE(refused(option, 0)) << option;
        EXPECT_FALSE(refused(option, 1)) << option;
        EXPECT_FALSE(refused(option, most)) << option;
        EXPECT_TRUE(refused(option, most + 1)) << option;
    }
    const std::string observInf = "$XDG_CONFIG_HOME/radiometeor/" + options.settingsFile;
    expectAgreement(
        "radiometeor-report", report::usageText(),
        {
            {"--logs", folderCode(options.logsFolder), "(default: the {})", "the {} by default",
             "по умолчанию текущая папка"},
            {"--out", folderCode(options.outFolder), "(default: the {})", "the {} by default",
             "по умолчанию текущая папка"},
            {"--tz", zoneCode(options.timeZone), "(default: the {})", "the {} by default",
             "по умолчанию системный"},
            {"--count", report::countName(options.count), "{} (default)", "{} (the default",
             "{} (по умолчанию"},
            {"--min-coverage", std::to_string(options.minCoverage), "(default: {})",
             "{} by default", "по умолчанию {}."},
            {"--min-coverage", std::to_string(report::mostMinCoverage), "1 to {}", "1 to {};",
             "от 1 до {};"},
            {"--max-gap", std::to_string(options.maxGap), "(default: {})", "{} by default",
             "по умолчанию {}."},
            {"--max-gap", std::to_string(report::mostMaxGap), "1 to {}", "1 to {};", "от 1 до {};"},
            {"--tls", report::tlsName(report::FtpTarget{}.tls), "else {} for a new station",
             "{} (the default for a new station)", "{} (по умолчанию для новой станции)"},
            {"--settings", options.settingsFile, "(default: {} in the program's settings folder)",
             "--settings", "--settings", observInf},
        });
}

} // namespace
