#pragma once

#include "support/child_process.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// Causes of failing file writes, for fault tests. The limits and the change of user hold for
// the whole process: use them inside a ChildProcess.

// No file may grow beyond that many bytes: a write past it fails with EFBIG instead of ending
// the process (SIGXFSZ is ignored). liftFileSizeLimit() puts the hard limit back.
void limitFileSize(off_t bytes);
void liftFileSizeLimit();

// No descriptor can be opened beyond those open now (EMFILE); liftOpenFileLimit() lifts that.
void limitOpenFiles();
void liftOpenFileLimit();

// Whether the fault can be made in this build and on this machine; the test is marked skipped,
// with the reason, when not. A full disk needs a tmpfs mount; the sanitizers' checks of dynamic
// types open a pipe, so with no descriptor left they report objects of a wrong type where there
// are none.
bool canMakeHere(bool fullDisk, bool noDescriptorLeft);

// Tests run as root, which file modes do not stop; as this user they apply.
inline constexpr uid_t otherUser = 65534;
inline constexpr gid_t otherGroup = 65534;
// Gives the file or folder to that user and group.
void giveToOtherUser(const std::filesystem::path& path);

// The process is that user and group, without supplementary groups, while the object lives;
// only the saved user stays root, so that the process can clean up as root afterwards.
class AsOtherUser {
public:
    AsOtherUser();
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;
    ~AsOtherUser();

private:
    std::vector<gid_t> groups_;
};

// A tmpfs of four pages mounted on a new folder at the given path; detached and the folder
// removed when the object goes.
class TinyTmpfs {
public:
    // Why a mount is refused here, or "" when it works.
    static std::string refusal();

    explicit TinyTmpfs(std::filesystem::path mountPoint);
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;
    ~TinyTmpfs();

    const std::filesystem::path& path() const { return path_; }
    // Fills it with a filler file until not one byte more fits; empty() removes the filler.
    void fill() const;
    void empty() const;

private:
    std::filesystem::path path_;
};

// Another process that holds an exclusive lock (flock) on the file until release().
class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file);
    void release() { holder_.kill(); }

private:
    ChildProcess holder_;
};

} // namespace testsupport
