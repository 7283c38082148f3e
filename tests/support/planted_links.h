// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// Symbolic links in the folder where a writer of the program writes, made by the observer or
// planted by another user who shares the folder, for the tests of the writers' link rule. Two
// real users play the parts (uids 65534 and 65533), each in a child process; the table needs
// root to make them, and is skipped with that reason otherwise.
enum class LinkFolder {
    sticky,        // mode 1777 and root's, as /tmp
    worldWritable, // mode 0777 and root's, without the sticky bit
    own,           // the observer's own, mode 0755: only the observer puts links there
};
enum class LinkMaker { observer, otherUser };
enum class LinkTo {
    ownFile,    // a private file of the observer (mode 600) in the observer's home
    othersFile, // a file of the other user that anyone may write (mode 666)
    nothing,    // a missing file in the observer's home
};

struct PlantedLink {
    LinkFolder folder;
    LinkMaker maker;
    LinkTo to;
};

void PrintTo(const PlantedLink& link, std::ostream* os);
std::string nameOf(const PlantedLink& link);

// Every row: each folder, each maker who can write there, each target.
std::vector<PlantedLink> plantedLinks();

// A writer of the program as the link table drives it.
struct LinkWriter {
    std::string file;            // the bare name it writes in the current folder
    std::function<void()> write; // writes it; run as the observer in that folder
    std::function<std::string(const std::string&)> after; // what a file holding that holds then
    bool createsAtADanglingLink; // the atomic writer does; the appends refuse
};

// Makes the row's link named writer.file in the row's folder, runs the writer there as the
// observer, and checks: a link of the other user in a folder others may write is refused with
// the message naming it and its owner, and every file stays as it was; the observer's own link
// is followed as before (the target gets the content, or a dangling link is created at or
// refused as the writer does); the link stays a link either way.
void expectLinkRuleHolds(const PlantedLink& link, const LinkWriter& writer);

} // namespace testsupport
