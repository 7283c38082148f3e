// SPDX-License-Identifier: MIT
#pragma once

#include "support/child_process.h"
#include "support/special_files.h"

#include <filesystem>
#include <memory>
#include <optional>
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

// Tests run as root, which file modes do not stop; as this user they apply.
inline constexpr uid_t otherUser = 65534;
inline constexpr gid_t otherGroup = 65534;
// Gives the file or folder to that user and group.
void giveToOtherUser(const std::filesystem::path& path);
// Whether this process may give files away and become another user (it is root); the test is
// marked skipped, with that reason, when not.
bool canBeOtherUser();

// The process is that user and group (otherUser unless told), without supplementary groups,
// while the object lives; only the saved user stays root, so that the process can clean up as
// root afterwards.
class AsOtherUser {
public:
    explicit AsOtherUser(uid_t user = otherUser, gid_t group = otherGroup);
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

// What a write of the program meets, for the fault tests of its files.
enum class FaultCause {
    FileSizeLimit,      // stands for a full disk on any machine
    FullDisk,           // a tiny tmpfs with not one byte free
    TooManyOpenFiles,   // no descriptor left to the process
    ReadOnlyFile,       // the file read-only to its owner, the process running as that user
    ReadOnlyFolder,     // the file's folder read-only to its owner, the process as that user
    LockedFile,         // another process holds the file under an exclusive lock
    VanishedFolder,     // the process's current folder removed under it
    InPlaceOfTheFile,   // something that is no regular file, named like the file
    InPlaceOfTheFolder, // a regular file named like the file's folder
};

// Whether the fault can be made in this build and on this machine; the test is marked skipped,
// with the reason, when not. A full disk needs a tmpfs mount; the sanitizers' checks of dynamic
// types open a pipe, so with no descriptor left they report objects of a wrong type where there
// are none.
bool canMakeHere(FaultCause cause);

// Where a fault is made.
struct FaultTarget {
    std::filesystem::path file;        // the file the program writes
    off_t sizeLimit = 0;               // FileSizeLimit: the bytes any file may hold
    const TinyTmpfs* disk = nullptr;   // FullDisk: the disk the file lies on
    SpecialFile inPlace = {};          // InPlaceOfTheFile: what stands there
    std::filesystem::path usersFolder; // ReadOnly*: given with all in it to the other user
};

// One fault made in this process and taken away again; inside a ChildProcess or a fresh process.
// A read-only file or folder makes the process that user until the object goes.
class MadeFault {
public:
    MadeFault(FaultCause cause, FaultTarget target);

    void make();
    void takeAway();

private:
    FaultCause cause_;
    FaultTarget target_;
    std::unique_ptr<LockHolder> holder_;
    std::optional<AsOtherUser> user_;
    std::filesystem::path folder_;
};

} // namespace testsupport
