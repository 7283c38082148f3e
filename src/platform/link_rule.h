// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <system_error>

namespace platform {

// A symbolic link that a writer will not follow: it lies in a folder that others may write (a
// sticky folder such as /tmp, or one writable by all), and it is not this user's own, so anyone
// sharing that folder may have planted it there to have the user's write land in a file of the
// planter's choosing. The kernel's protected_symlinks rule says the same for sticky folders, but
// only where it is switched on; writers apply it themselves, whatever the system's setting.
// The error number is EACCES, as the kernel's refusal; what() names the link (by its full
// path) and its owner.
class UntrustedLinkError : public std::system_error {
public:
    UntrustedLinkError(const std::string& link, unsigned owner);
    const char* what() const noexcept override { return reason_.c_str(); }

private:
    std::string reason_;
};

// The path with its symbolic links followed one hop at a time (a relative link from its own
// folder) to the first name that is none or is missing. Throws UntrustedLinkError for a link on
// the way that the rule above refuses, std::system_error for a link that cannot be read or a
// chain of more than 40.
std::string followWritableLinks(std::string path);

// What to say of a failed write: the link's refusal, or the system's text for the error number.
std::string causeOf(const std::system_error& error);

} // namespace platform
