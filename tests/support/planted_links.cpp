// SPDX-License-Identifier: MIT
#include "support/planted_links.h"

#include "support/child_process.h"
#include "support/fault_causes.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

constexpr uid_t observer = otherUser;
constexpr gid_t observerGroup = otherGroup;
constexpr uid_t planter = 65533;
constexpr gid_t planterGroup = 65533;

const std::string privateBytes = "the observer's own\r\n";
const std::string othersBytes = "the other user's\r\n";

const char* folderName(LinkFolder folder) {
    switch (folder) {
    case LinkFolder::sticky:
        return "Sticky";
    case LinkFolder::worldWritable:
        return "WorldWritable";
    case LinkFolder::own:
        return "Own";
    }
    return "";
}

// As the writers name a link's owner.
std::string ownerText(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry != nullptr ? "\"" + std::string(entry->pw_name) + "\"" : std::to_string(uid);
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void own(const fs::path& path, uid_t user, gid_t group, fs::perms mode) {
    ASSERT_EQ(::chown(path.c_str(), user, group), 0) << path;
    fs::permissions(path, mode);
}

// The rest of a run in a child process as that user; its expectations count in the test.
void asUser(uid_t user, gid_t group, const std::function<void()>& body) {
    ChildProcess child([&](ChildProcess&) {
        const AsOtherUser as(user, group);
        body();
    });
    EXPECT_EQ(child.wait(), 0) << "as user " << user;
}

} // namespace

void PrintTo(const PlantedLink& link, std::ostream* os) {
    *os << nameOf(link);
}

std::string nameOf(const PlantedLink& link) {
    const char* to = link.to == LinkTo::ownFile      ? "ToOwnFile"
                     : link.to == LinkTo::othersFile ? "ToOthersFile"
                                                     : "ToNothing";
    return std::string(folderName(link.folder)) +
           (link.maker == LinkMaker::observer ? "OwnLink" : "PlantedLink") + to;
}

std::vector<PlantedLink> plantedLinks() {
    std::vector<PlantedLink> rows;
    for (const LinkFolder folder :
         {LinkFolder::sticky, LinkFolder::worldWritable, LinkFolder::own}) {
        for (const LinkMaker maker : {LinkMaker::observer, LinkMaker::otherUser}) {
            if (folder == LinkFolder::own && maker == LinkMaker::otherUser) {
                continue; // nobody else may write there
            }
            for (const LinkTo to : {LinkTo::ownFile, LinkTo::othersFile, LinkTo::nothing}) {
                rows.push_back({folder, maker, to});
            }
        }
    }
    return rows;
}

void expectLinkRuleHolds(const PlantedLink& row, const LinkWriter& writer) {
    if (!canBeOtherUser()) {
        return; // two users play the parts
    }
    const TempDir base;
    fs::permissions(base.path(), fs::perms(0755));
    const fs::path home = base / "home";
    const fs::path others = base / "others";
    const fs::path shared = base / "shared";
    for (const fs::path& folder : {home, others, shared}) {
        fs::create_directory(folder);
    }
    own(home, observer, observerGroup, fs::perms(0700));
    own(others, planter, planterGroup, fs::perms(0755));
    switch (row.folder) {
    case LinkFolder::sticky:
        own(shared, 0, 0, fs::perms(01777));
        break;
    case LinkFolder::worldWritable:
        own(shared, 0, 0, fs::perms(0777));
        break;
    case LinkFolder::own:
        own(shared, observer, observerGroup, fs::perms(0755));
        break;
    }
    writeBytes(home / "private", privateBytes);
    own(home / "private", observer, observerGroup, fs::perms(0600));
    writeBytes(others / "open", othersBytes);
    own(others / "open", planter, planterGroup, fs::perms(0666));
    const fs::path target = row.to == LinkTo::ownFile      ? home / "private"
                            : row.to == LinkTo::othersFile ? others / "open"
                                                           : home / "missing";
    const fs::path link = shared / writer.file;
    const bool planted = row.maker == LinkMaker::otherUser;
    asUser(planted ? planter : observer, planted ? planterGroup : observerGroup,
           [&] { ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link; });

    asUser(observer, observerGroup, [&] {
        ASSERT_EQ(::chdir(shared.c_str()), 0);
        std::string message;
        try {
            writer.write();
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (planted) {
            const std::string reason = "\"" + link.string() + "\" is a symbolic link of another " +
                                       "user (" + ownerText(planter) +
                                       ") in a folder others may write, and is not followed";
            EXPECT_NE(message.find(reason), std::string::npos)
                << "the refusal names the link and its owner: " << message;
        } else if (row.to == LinkTo::nothing && !writer.createsAtADanglingLink) {
            EXPECT_NE(message.find("Is a symbolic link to a missing file"), std::string::npos)
                << message;
        } else {
            EXPECT_EQ(message, "") << "the observer's own link is followed";
        }
    });

    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(link), target);
    const bool followed = !planted && (row.to != LinkTo::nothing || writer.createsAtADanglingLink);
    EXPECT_EQ(readBytes(home / "private"),
              followed && row.to == LinkTo::ownFile ? writer.after(privateBytes) : privateBytes);
    EXPECT_EQ(readBytes(others / "open"),
              followed && row.to == LinkTo::othersFile ? writer.after(othersBytes) : othersBytes);
    if (followed && row.to == LinkTo::nothing) {
        EXPECT_EQ(readBytes(home / "missing"), writer.after(""));
    }
    EXPECT_EQ(namesIn(home), followed && row.to == LinkTo::nothing
                                 ? (std::set<std::string>{"missing", "private"})
                                 : std::set<std::string>{"private"})
        << "nothing made beside the observer's files";
    EXPECT_EQ(namesIn(shared), std::set<std::string>{writer.file})
        << "nothing made in the shared folder";
    EXPECT_EQ(namesIn(others), std::set<std::string>{"open"});
}

} // namespace testsupport
