// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include "platform/link_rule.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::function<void()>& beforeReplaceHook() {
    static std::function<void()> hook;
    return hook;
}

[[noreturn]] void fail(int error, const std::string& path) {
    throw std::system_error(error, std::generic_category(), path);
}

[[noreturn]] void failHere(const std::string& path) {
    fail(errno, path);
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

std::string nameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

bool mayWrite(const std::string& path, int mode) {
    return ::faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

std::string randomHex() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != sizeof value) {
        failHere("getrandom");
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Takes the decimal digits (at most ten) at the front of the text; nothing when there are none.
std::optional<long long> takeDigits(std::string_view& text) {
    std::size_t digits = 0;
    long long value = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + (text[digits] - '0');
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    text.remove_prefix(digits);
    return value;
}

std::optional<pid_t> takeProcess(std::string_view& text) {
    const std::optional<long long> number = takeDigits(text);
    if (!number || *number <= 0 || *number > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<pid_t>(*number);
}

bool takePrefix(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

bool isHex(std::string_view text) {
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The process that made the entry, when it is named as a temporary file of the target's: ours
// (".<name>.<pid>-<16 hex>.tmp") or the last release's ("<name>.<pid>-<n>.tmp" of the settings,
// ".<name>.tmp-<pid>" of the report).
std::optional<pid_t> temporaryOwner(std::string_view entry, const std::string& name) {
    std::string_view ours = entry;
    if (takePrefix(ours, "." + name + ".")) {
        std::string_view report = ours;
        const std::optional<pid_t> pid = takeProcess(ours);
        if (pid && takePrefix(ours, "-") && ours.size() == 16 + 4 && ours.ends_with(".tmp") &&
            isHex(ours.substr(0, 16))) {
            return pid;
        }
        const std::optional<pid_t> reportPid =
            takePrefix(report, "tmp-") ? takeProcess(report) : std::nullopt;
        return reportPid && report.empty() ? reportPid : std::nullopt;
    }
    std::string_view settings = entry;
    if (takePrefix(settings, name + ".")) {
        const std::optional<pid_t> pid = takeProcess(settings);
        if (pid && takePrefix(settings, "-") && takeDigits(settings) && settings == ".tmp") {
            return pid;
        }
    }
    return std::nullopt;
}

bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

// What cannot be read or removed stays; the write goes on either way.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
    const std::unique_ptr<DIR, FolderCloser> entries(::opendir(folder.c_str()));
    if (!entries) {
        return;
    }
    const int folderFd = ::dirfd(entries.get());
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::optional<pid_t> owner = temporaryOwner(entry->d_name, name);
        struct stat status {};
        if (owner && ::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
            now - status.st_mtime >= staleTemporarySeconds && !isRunning(*owner)) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
}

void writeAll(int fd, std::string_view bytes, off_t offset, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            failHere(path);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

// A longer file needs room that may not be there: asked for before the first byte changes.
void reserveRoom(int fd, std::size_t size, const std::string& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        failHere(path);
    }
    if (static_cast<std::uintmax_t>(status.st_size) >= size) {
        return;
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        size > limit.rlim_cur) {
        fail(EFBIG, path);
    }
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        failHere(path);
    }
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        failHere(folder);
    }
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (error != 0) {
        fail(error, folder);
    }
}

} // namespace

FileReplacement::FileReplacement(const std::string& path, std::string_view bytes)
    : target_(followWritableLinks(path)), folder_(folderOf(target_)) {
    try {
        prepare(bytes);
    } catch (...) {
        release();
        throw;
    }
}

void FileReplacement::prepare(std::string_view bytes) {
    struct stat old {};
    if (::lstat(target_.c_str(), &old) != 0) {
        if (errno != ENOENT) {
            failHere(target_);
        }
        prepareTemporary(nullptr, bytes);
        return;
    }
    if (S_ISDIR(old.st_mode)) {
        fail(EISDIR, target_);
    }
    if (!mayWrite(target_, W_OK)) {
        failHere(target_);
    }
    if (old.st_nlink > 1 || !mayWrite(folder_, W_OK | X_OK)) {
        inPlaceBytes_ = bytes;
        prepareInPlace();
    } else {
        prepareTemporary(&old, bytes);
    }
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)), folder_(std::move(other.folder_)),
      temporary_(std::exchange(other.temporary_, {})),
      inPlaceBytes_(std::move(other.inPlaceBytes_)),
      inPlaceFd_(std::exchange(other.inPlaceFd_, -1)), committed_(other.committed_) {}

FileReplacement::~FileReplacement() {
    release();
}

void FileReplacement::release() {
    if (inPlaceFd_ >= 0) {
        ::close(std::exchange(inPlaceFd_, -1));
    }
    if (!temporary_.empty()) {
        ::unlink(std::exchange(temporary_, {}).c_str());
    }
}

void FileReplacement::prepareTemporary(const struct stat* old, std::string_view bytes) {
    const std::string name = nameOf(target_);
    removeStaleTemporaries(folder_, name);
    // A new file takes the mode the user's umask gives; a replacement is private until it has
    // the mode of the file it replaces.
    const mode_t mode = old != nullptr ? 0600 : 0666;
    int fd = -1;
    while (fd < 0) {
        temporary_ =
            folder_ + "/." + name + "." + std::to_string(::getpid()) + "-" + randomHex() + ".tmp";
        fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            const int error = errno;
            temporary_.clear();
            fail(error, target_);
        }
    }
    struct FdCloser {
        int fd;
        ~FdCloser() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } closer{fd};
    if (old != nullptr) {
        struct stat made {};
        if (::fstat(fd, &made) != 0) {
            failHere(target_);
        }
        if ((made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
            ::fchown(fd, old->st_uid, old->st_gid) != 0) {
            // The file cannot keep its owner under a new inode: the old one takes the content.
            ::unlink(temporary_.c_str());
            temporary_.clear();
            inPlaceBytes_ = bytes;
            prepareInPlace();
            return;
        }
        if (::fchmod(fd, old->st_mode & 07777) != 0) {
            failHere(target_);
        }
    }
    writeAll(fd, bytes, 0, target_);
    if (::fsync(fd) != 0) {
        failHere(target_);
    }
    closer.fd = -1;
    if (::close(fd) != 0) {
        failHere(target_);
    }
}

void FileReplacement::prepareInPlace() {
    inPlaceFd_ = ::open(target_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (inPlaceFd_ < 0) {
        failHere(target_);
    }
}

void FileReplacement::commit() {
    if (committed_) {
        return;
    }
    if (beforeReplaceHook()) {
        beforeReplaceHook()();
    }
    committed_ = true;
    if (inPlaceFd_ >= 0) {
        reserveRoom(inPlaceFd_, inPlaceBytes_.size(), target_);
        writeAll(inPlaceFd_, inPlaceBytes_, 0, target_);
        if (::ftruncate(inPlaceFd_, static_cast<off_t>(inPlaceBytes_.size())) != 0 ||
            ::fsync(inPlaceFd_) != 0) {
            failHere(target_);
        }
        const int fd = std::exchange(inPlaceFd_, -1);
        if (::close(fd) != 0) {
            failHere(target_);
        }
        return;
    }
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        failHere(target_);
    }
    temporary_.clear();
    // The rename itself lasts only once the folder is on disk too.
    syncFolder(folder_);
}

void replaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement(path, bytes).commit();
}

void setBeforeReplaceHook(std::function<void()> hook) {
    beforeReplaceHook() = std::move(hook);
}

} // namespace platform
