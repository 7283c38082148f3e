#include "report/netrc_file.h"

#include "report/report_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace report {

std::string netrcPath() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == 0) {
        const passwd* entry = ::getpwuid(::geteuid());
        home = entry != nullptr ? entry->pw_dir : "";
    }
    return std::string(home) + "/.netrc";
}

void checkNetrc(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            throw ReportError("no " + path +
                              ": the FTP password is read from there; write the line \"machine "
                              "HOST login USER password PASSWORD\" into it and make it yours "
                              "alone with chmod 600 " +
                              path);
        }
        throw ReportError("cannot read " + path + ": " + std::strerror(error));
    }
    if (!S_ISREG(status.st_mode)) {
        throw ReportError(path + " is no regular file");
    }
    if (status.st_uid != ::geteuid()) {
        throw ReportError(path + " belongs to another user; the FTP password must be in a file "
                                 "of your own");
    }
    if ((status.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", status.st_mode & 0777);
        throw ReportError(path + " may be read or changed by others (mode " + mode +
                          "); it holds the FTP password: make it yours alone with chmod 600 " +
                          path);
    }
}

} // namespace report
