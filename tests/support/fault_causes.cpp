// SPDX-License-Identifier: MIT
#include "support/fault_causes.h"

#include "support/temp_dir.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace testsupport {
namespace {

void setSoftLimit(int resource, rlim_t soft) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    limit.rlim_cur = soft;
    if (::setrlimit(resource, &limit) != 0) {
        throw std::runtime_error(std::string("setrlimit: ") + std::strerror(errno));
    }
}

rlim_t hardLimit(int resource) {
    rlimit limit{};
    ::getrlimit(resource, &limit);
    return limit.rlim_max;
}

constexpr const char* tmpfsOptions = "size=16k";

} // namespace

void limitFileSize(off_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    setSoftLimit(RLIMIT_FSIZE, static_cast<rlim_t>(bytes));
}

void liftFileSizeLimit() {
    setSoftLimit(RLIMIT_FSIZE, hardLimit(RLIMIT_FSIZE));
}

// The lowest free descriptor is the number the next open would get; a limit of that number
// refuses it.
void limitOpenFiles() {
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    setSoftLimit(RLIMIT_NOFILE, static_cast<rlim_t>(lowestFree));
}

void liftOpenFileLimit() {
    setSoftLimit(RLIMIT_NOFILE, hardLimit(RLIMIT_NOFILE));
}

bool canMakeHere(FaultCause cause) {
    if ((cause == FaultCause::ReadOnlyFile || cause == FaultCause::ReadOnlyFolder) &&
        !canBeOtherUser()) {
        return false; // root alone passes the modes, so the process becomes another user
    }
    std::string reason;
#if defined(RADIOMETEOR_SANITIZED)
    if (cause == FaultCause::TooManyOpenFiles) {
        reason = "the sanitizers need a free descriptor to check types";
    }
#endif
    if (const std::string refusal = cause == FaultCause::FullDisk ? TinyTmpfs::refusal() : "";
        !refusal.empty()) {
        reason = "no tmpfs to fill here (" + refusal + ")";
    }
    if (!reason.empty()) {
        [&reason] { GTEST_SKIP() << reason; }();
    }
    return reason.empty();
}

bool canBeOtherUser() {
    const bool root = ::geteuid() == 0;
    if (!root) {
        [] { GTEST_SKIP() << "only root can give files to another user and become that user"; }();
    }
    return root;
}

void giveToOtherUser(const std::filesystem::path& path) {
    if (::chown(path.c_str(), otherUser, otherGroup) != 0) {
        throw std::runtime_error("chown " + path.string() + ": " + std::strerror(errno));
    }
}

AsOtherUser::AsOtherUser(uid_t user, gid_t group)
    : groups_(static_cast<std::size_t>(::getgroups(0, nullptr))) {
    if (::getgroups(static_cast<int>(groups_.size()), groups_.data()) < 0 ||
        ::setgroups(0, nullptr) != 0 || ::setresgid(group, group, 0) != 0 ||
        ::setresuid(user, user, 0) != 0) {
        throw std::runtime_error(std::string("cannot become another user: ") +
                                 std::strerror(errno));
    }
    // A change of user makes the process undumpable, which closes its /proc entries to it.
    ::prctl(PR_SET_DUMPABLE, 1);
}

AsOtherUser::~AsOtherUser() {
    if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0 ||
        ::setgroups(groups_.size(), groups_.data()) != 0) {
        std::perror("cannot become root again");
    }
}

std::string TinyTmpfs::refusal() {
    std::string folder = (std::filesystem::temp_directory_path() / "tmpfs-probe-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        return std::string("mkdtemp: ") + std::strerror(errno);
    }
    std::string reason;
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, tmpfsOptions) != 0) {
        reason = std::string("mount -t tmpfs: ") + std::strerror(errno);
    } else {
        ::umount2(folder.c_str(), MNT_DETACH);
    }
    ::rmdir(folder.c_str());
    return reason;
}

TinyTmpfs::TinyTmpfs(std::filesystem::path mountPoint) : path_(std::move(mountPoint)) {
    std::filesystem::create_directory(path_);
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, tmpfsOptions) != 0) {
        throw std::runtime_error("mount -t tmpfs " + path_.string() + ": " + std::strerror(errno));
    }
}

TinyTmpfs::~TinyTmpfs() {
    ::umount2(path_.c_str(), MNT_DETACH);
    ::rmdir(path_.c_str());
}

void TinyTmpfs::fill() const {
    const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << "filler on " << path_ << ": " << std::strerror(errno);
    // Page by page, then byte by byte into what the last page left.
    const std::string page(4096, 'f');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    EXPECT_EQ(errno, ENOSPC) << "filling " << path_;
    ::close(fd);
}

void TinyTmpfs::empty() const {
    std::filesystem::remove(path_ / "filler");
}

LockHolder::LockHolder(const std::filesystem::path& file)
    : holder_([file](ChildProcess& self) {
          const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
          ASSERT_GE(fd, 0) << file << ": " << std::strerror(errno);
          ASSERT_EQ(::flock(fd, LOCK_EX), 0) << file << ": " << std::strerror(errno);
          self.signalReady();
          for (;;) {
              ::pause();
          }
      }) {
    holder_.awaitReady();
}

MadeFault::MadeFault(FaultCause cause, FaultTarget target)
    : cause_(cause), target_(std::move(target)) {}

void MadeFault::make() {
    namespace fs = std::filesystem;
    const fs::path& file = target_.file;
    switch (cause_) {
    case FaultCause::FileSizeLimit:
        limitFileSize(target_.sizeLimit);
        break;
    case FaultCause::FullDisk:
        target_.disk->fill();
        break;
    case FaultCause::TooManyOpenFiles:
        limitOpenFiles();
        break;
    case FaultCause::ReadOnlyFile:
    case FaultCause::ReadOnlyFolder:
        giveToOtherUser(target_.usersFolder);
        for (const fs::directory_entry& entry :
             fs::recursive_directory_iterator(target_.usersFolder)) {
            giveToOtherUser(entry.path());
        }
        fs::permissions(cause_ == FaultCause::ReadOnlyFile ? file : file.parent_path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        user_.emplace();
        break;
    case FaultCause::LockedFile:
        holder_ = std::make_unique<LockHolder>(file);
        break;
    case FaultCause::VanishedFolder:
        folder_ = fs::current_path();
        fs::remove_all(folder_);
        break;
    case FaultCause::InPlaceOfTheFile:
        fs::remove(file);
        makeSpecialFile(target_.inPlace, file);
        break;
    case FaultCause::InPlaceOfTheFolder:
        fs::remove_all(file.parent_path());
        writeBytes(file.parent_path(), "not a folder");
        break;
    }
}

void MadeFault::takeAway() {
    namespace fs = std::filesystem;
    const fs::path& file = target_.file;
    switch (cause_) {
    case FaultCause::FileSizeLimit:
        liftFileSizeLimit();
        break;
    case FaultCause::FullDisk:
        target_.disk->empty();
        break;
    case FaultCause::TooManyOpenFiles:
        liftOpenFileLimit();
        break;
    case FaultCause::ReadOnlyFile:
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
        break;
    case FaultCause::ReadOnlyFolder:
        fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::add);
        break;
    case FaultCause::LockedFile:
        holder_->release();
        break;
    case FaultCause::VanishedFolder:
        // A folder made again at the same path is another folder; the process reaches it only
        // by going into it.
        fs::create_directory(folder_);
        fs::current_path(folder_);
        break;
    case FaultCause::InPlaceOfTheFile:
        fs::remove(file);
        break;
    case FaultCause::InPlaceOfTheFolder:
        fs::remove(file.parent_path());
        break;
    }
}

} // namespace testsupport
