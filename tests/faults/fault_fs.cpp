/*
 * Linux helpers that make real file-system faults for tests. EnterPrivateMountNamespace must run
 * first: it moves the process into a mount namespace of its own, adding a user namespace that maps
 * the caller to root when it is not root, and records in two file statics whether mounts work and
 * why not. SmallDisk and ReadOnly consult that flag when constructed, keep any failure for ok()
 * and error(), and undo their change when destroyed.
 */
#include "fault_fs.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <string>

namespace tx::test {

namespace {

// These start as unavailable, with a reason for programs that never call
// EnterPrivateMountNamespace; a success sets the flag and clears the reason.
bool mountsAvailable = false;
std::string mountsUnavailable = "the fault test program did not set up its mount namespace";

// errno is read here, so this must be called straight after the failing call, before anything else
// can change it.
std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Returns false when the file cannot be opened or the text is not taken in one full write; the id
// map files accept a map only as a single write.
bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

bool EnterPrivateMountNamespace(std::string& why) {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            why = SystemError("unshare(CLONE_NEWNS)");
            mountsUnavailable = why;
            return false;
        }
    } else {
        // Without root, a user namespace gives the right to mount inside it.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            why = SystemError("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
            mountsUnavailable = why;
            return false;
        }
        WriteProcFile("/proc/self/setgroups", "deny");
        // Maps id 0 inside the namespace to the caller's one id outside: uid 1000 gives "0 1000
        // 1". The setgroups write above is not checked; if it was needed and failed, the gid map
        // write fails here.
        if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            why = SystemError("writing the user namespace's id maps");
            mountsUnavailable = why;
            return false;
        }
    }
    // Nothing mounted here may reach the rest of the machine.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = SystemError("making / a private mount");
        mountsUnavailable = why;
        return false;
    }
    mountsAvailable = true;
    mountsUnavailable.clear();
    return true;
}

bool MountsAvailable() {
    return mountsAvailable;
}

std::string MountsUnavailableReason() {
    return mountsUnavailable;
}

SmallDisk::SmallDisk(const QString& directory, long long bytes, long long files)
    : directory_(directory) {
    if (!mountsAvailable) {
        error_ = "cannot mount a small disk on this machine (" + mountsUnavailable + ")";
        return;
    }
    // With bytes 1048576 and files 2 the options read "size=1048576,mode=0777,nr_inodes=2"; files
    // 0 sets no file limit.
    std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (files > 0) {
        options += ",nr_inodes=" + std::to_string(files);
    }
    if (::mount("tmpfs", Native(directory).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.c_str()) != 0) {
        error_ = SystemError("mount -t tmpfs");
    }
}

SmallDisk::~SmallDisk() {
    if (ok()) {
        ::umount2(Native(directory_).constData(), MNT_DETACH);
    }
}

bool SmallDisk::fill(long long leaveFree) {
    // fillers_ is incremented before use, so successive calls write filler1, filler2 and so on.
    const QString path = directory_ + QStringLiteral("/filler%1").arg(++fillers_);
    const int fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    static const std::string block(4096, 'f');
    bool full = false;
    // The loop ends only on a write error, and full is true only when that error is ENOSPC.
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n < 0) {
            full = errno == ENOSPC;
            break;
        }
        if (n < static_cast<ssize_t>(block.size())) {
            continue;  // the last bytes that fitted; the next write says ENOSPC
        }
    }
    // Frees room again by cutting the filler short: a 40960-byte filler with leaveFree 8192 is
    // truncated to 32768, and a filler smaller than leaveFree is emptied.
    if (full && leaveFree > 0) {
        struct stat st {};
        ::fstat(fd, &st);
        const off_t size = st.st_size > leaveFree ? st.st_size - leaveFree : 0;
        full = ::ftruncate(fd, size) == 0;
    }
    ::close(fd);
    return full;
}

// mounted_ is set between the bind mount and the remount, so the destructor detaches the bind even
// when making it read-only fails.
ReadOnly::ReadOnly(const QString& path) : path_(path) {
    const QByteArray native = Native(path);
    if (mountsAvailable) {
        if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0) {
            error_ = SystemError("mount --bind");
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                    nullptr) != 0) {
            error_ = SystemError("mount -o remount,bind,ro");
        }
        return;
    }
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        error_ = SystemError("stat");
        return;
    }
    // Keeps the special and permission bits and clears every write bit: 0755 becomes 0555.
    originalMode_ = st.st_mode & 07777;
    if (::chmod(native.constData(), originalMode_ & ~0222u) != 0) {
        error_ = SystemError("chmod a-w");
    }
}

// originalMode_ stays 0 when the chmod path was not taken or stat failed, so nothing is restored
// then.
ReadOnly::~ReadOnly() {
    const QByteArray native = Native(path_);
    if (mounted_) {
        ::umount2(native.constData(), MNT_DETACH);
    } else if (originalMode_ != 0) {
        ::chmod(native.constData(), originalMode_);
    }
}

PermissionsEnforced::PermissionsEnforced() {
    // Version 3 uses two data words, for capabilities 0 to 31 and 32 to 63, and pid 0 names the
    // calling thread. The three dropped capabilities all sit in the first word.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return;
    }
    savedEffective_[0] = data[0].effective;
    savedEffective_[1] = data[1].effective;
    const unsigned overrides =
        (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    if ((data[0].effective & overrides) == 0) {
        return;  // nothing to give up: permissions already hold
    }
    data[0].effective &= ~overrides;
    dropped_ = ::syscall(SYS_capset, &header, data) == 0;
}

PermissionsEnforced::~PermissionsEnforced() {
    if (!dropped_) {
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    // Reads the current sets again so that only the saved effective words are put back.
    if (::syscall(SYS_capget, &header, data) == 0) {
        data[0].effective = savedEffective_[0];
        data[1].effective = savedEffective_[1];
        ::syscall(SYS_capset, &header, data);
    }
}

bool CanRead(const QString& path) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace tx::test
