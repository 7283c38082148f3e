// SPDX-License-Identifier: MIT
#include "report/sending/netrc_file.h"

#include "report/report_errors.h"
#include "report/wording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

// An empty HOME counts as unset: both fall back to the user list.
std::string netrcPath() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) {
        // Looks up the effective user, the same id that checkNetrc compares the file's owner with.
        const passwd* entry = ::getpwuid(::geteuid());
        // Without an entry the home is empty and the path becomes "/.netrc".
        home = entry != nullptr ? entry->pw_dir : "";
    }
    return std::string(home) + "/.netrc";
}

void checkNetrc(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so the type, the owner and the mode tested below are those of
    // the file a link leads to.
    if (::stat(path.c_str(), &status) != 0) {
        // Kept at once, as building the message may make calls that change errno.
        const int error = errno;
        if (error == ENOENT) {
            throw ReportError(say({"no %1: the FTP password is read from there; write the line "
                                   "\"machine HOST login USER password PASSWORD\" into it and "
                                   "make it yours alone with chmod 600 %1",
                                   "нет файла %1: пароль FTP читается оттуда; впишите в него "
                                   "строку «machine СЕРВЕР login ПОЛЬЗОВАТЕЛЬ password ПАРОЛЬ» и "
                                   "закройте его от других: chmod 600 %1"},
                                  {path}));
        }
        throw ReportError(
            say({"cannot read %1: %2", "не удаётся прочитать %1 (системная причина: %2)"},
                {path, std::strerror(error)}));
    }
    if (!S_ISREG(status.st_mode)) {
        throw ReportError(say({"%1 is not a regular file", "%1 — не обычный файл"}, {path}));
    }
    if (status.st_uid != ::geteuid()) {
        throw ReportError(say({"%1 belongs to another user; the FTP password must be in a file "
                               "of your own",
                               "%1 принадлежит другому пользователю; пароль FTP должен лежать в "
                               "вашем собственном файле"},
                              {path}));
    }
    // 077 covers the group's and the others' bits; the owner's are not tested. Modes 600 and 400
    // pass, while 640 leaves 040 and is refused.
    if ((status.st_mode & 077) != 0) {
        char mode[8];
        // The mask drops the file type and keeps nine permission bits, so 0100644 is shown as
        // "644": three digits and the closing null, within the eight characters of `mode`.
        std::snprintf(mode, sizeof mode, "%03o", status.st_mode & 0777);
        throw ReportError(say({"%1 may be read or changed by others (mode %2); it holds the FTP "
                               "password: make it yours alone with chmod 600 %1",
                               "%1 могут читать или менять другие (права %2), а в нём пароль "
                               "FTP: закройте его от других: chmod 600 %1"},
                              {path, mode}));
    }
}

} // namespace report
