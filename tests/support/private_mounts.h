// Keeping a test's mounts to itself.
//
// A process that has just entered a mount namespace of its own
// (unshare(CLONE_NEWNS)) still shares its mounts' propagation with the
// namespace it came from: a mount made now would show up there too. So
// before mounting anything the mounts are made private:
//
//   where            what is made private                 why
//   a full machine   "/" and everything below it          the usual way
//   a chroot         the scratch folder, bound onto       "/" of a chroot is no mount
//                    itself so that it is a mount point   point and cannot be changed
//
// In a chroot the new mount of the scratch folder is itself born shared when
// the file system around it propagates to other namespaces (a package
// builder's chroot on a machine whose "/" is shared): it has then already
// appeared there too. It is taken down again at once, which takes those
// copies down with it, and the caller is refused: nothing may stay behind
// outside the test.
#pragma once

#include <string>

// Makes mounts made from here on stay in the current mount namespace, which
// the caller has just made its own. `scratch` is the folder (an existing
// directory) under which every later mount will be made; it is only touched
// where "/" cannot be made private. False, with the reason on standard
// error, when neither works.
bool keepMountsHere(const std::string& scratch);
