// SPDX-License-Identifier: MIT
#include "report/reading/input_file.h"

#include "platform/regular_file.h"
#include "platform/shown_text.h"
#include "report/wording.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace report {
namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& reason) {
    throw ReportError(
        say({"cannot read \"%1\": %2", "не удаётся прочитать «%1» (системная причина: %2)"},
            {platform::shownText(path), reason}));
}

} // namespace

std::optional<InputFile> InputFile::open(const std::string& path) {
    struct stat name {};
    if (::lstat(path.c_str(), &name) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        refuse(path, std::strerror(errno));
    }
    try {
        return InputFile(path, platform::openRegularFile(path, O_RDONLY));
    } catch (const platform::NotAFileError& e) {
        refuse(path, e.what());
    } catch (const std::system_error& e) {
        refuse(path, e.code() == std::errc::no_such_file_or_directory && S_ISLNK(name.st_mode)
                         ? say({"a symbolic link to nothing", "символическая ссылка в никуда"})
                         : e.code().message());
    }
}

void InputFile::fail(int error) const {
    refuse(path_, std::strerror(error));
}

std::string earlyEndNote(const std::string& path, std::size_t line) {
    return say({"%1: the text ends at line %2 with a byte 26 (end of text); the lines after it "
                "are not read",
                "%1: текст кончается в строке %2 байтом 26 (конец текста); строки после него не "
                "читаются"},
               {path, std::to_string(line)});
}

} // namespace report
