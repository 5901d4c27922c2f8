// A small file system of its own for a test: an image file in a scratch
// directory, made with mkfs and mounted through a loop device (root only).
// Where that cannot be had, `path` is empty and `why_not` says why, for the
// test's skip message.
//
//   scratch/fs.img ──losetup──► /dev/loopN ──mount──► scratch/mnt
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/scratch_files.h"

namespace mivo::e2e {

using mivo::testing::read_file;
using mivo::testing::scratch_dir;

class loop_mount {
public:
    // `type`: ext2, vfat ...; `megabytes`: the image's size.
    loop_mount(const std::string& type, int megabytes) {
        if (geteuid() != 0) {
            why_not = "mounting a " + type + " image needs root";
            return;
        }
        const std::string image = scratch_.path + "/fs.img", mount_point = scratch_.path + "/mnt";
        std::filesystem::create_directories(mount_point);
        const std::string make = "truncate -s " + std::to_string(megabytes) + "M '" + image +
                                 "' && mkfs." + type + " -q '" + image + "' >/dev/null 2>&1";
        if (!run(make)) {
            why_not = "mkfs." + type + " is not there or failed";
            return;
        }
        if (!run("mount -o loop '" + image + "' '" + mount_point + "' 2>/dev/null")) {
            why_not = "no loop device can be mounted here";
            return;
        }
        path = mount_point;
    }
    ~loop_mount() {
        if (!path.empty()) run("umount -l '" + path + "'");
    }
    loop_mount(const loop_mount&) = delete;
    loop_mount& operator=(const loop_mount&) = delete;

    std::string path;  // the mount point, empty when not mounted
    std::string why_not;

private:
    static bool run(const std::string& command) {
        const int status = std::system(command.c_str());
        return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    scratch_dir scratch_{"mivo-loop"};
};

}  // namespace mivo::e2e
