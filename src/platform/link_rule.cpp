// SPDX-License-Identifier: MIT
#include "platform/link_rule.h"

#include "platform/descriptor.h"
#include "platform/shown_text.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

[[noreturn]] void failHere(const std::string& path) {
    throw std::system_error(errno, std::generic_category(), path);
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The user's name, or the number when the system knows none.
std::string userName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        return "\"" + shownText(found->pw_name) + "\"";
    }
    return std::to_string(uid);
}

// Whether others than its owner may put a link into the folder.
bool othersMayWrite(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
        failHere(folder);
    }
    return (status.st_mode & (S_ISVTX | S_IWOTH)) != 0;
}

} // namespace

UntrustedLinkError::UntrustedLinkError(const std::string& link, unsigned owner)
    : std::system_error(EACCES, std::generic_category(), link),
      reason_("\"" + shownText(std::filesystem::absolute(link).lexically_normal().string()) +
              "\" is a symbolic link of another user (" + userName(owner) +
              ") in a folder others may write, and is not followed") {}

std::string followWritableLinks(std::string path) {
    for (int hops = 0;; ++hops) {
        // The link itself, held while it is judged and read, so that what is read is what was
        // judged even when someone swaps the name meanwhile.
        const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return path;
        }
        const Descriptor link(fd);
        struct stat status {};
        if (::fstat(link.get(), &status) != 0) {
            failHere(path);
        }
        if (!S_ISLNK(status.st_mode)) {
            return path;
        }
        if (hops == 40) {
            throw std::system_error(ELOOP, std::generic_category(), path);
        }
        const std::string folder = folderOf(path);
        if (status.st_uid != ::geteuid() && othersMayWrite(folder)) {
            throw UntrustedLinkError(path, status.st_uid);
        }
        std::string to(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(link.get(), "", to.data(), to.size());
        if (length < 0) {
            failHere(path);
        }
        to.resize(static_cast<std::size_t>(length));
        path = to.starts_with('/') ? to : folder + "/" + to;
    }
}

std::string causeOf(const std::system_error& error) {
    if (const auto* link = dynamic_cast<const UntrustedLinkError*>(&error)) {
        return link->what();
    }
    return error.code().message();
}

} // namespace platform
