#include "tests/support/KillPoints.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace engine::test {
namespace {

/// The calls that may change a file, a folder or a name. An open does when its flags say so, and a write unless it goes
/// to the standard output or error, which change no file of the work.
constexpr auto kChanging = std::to_array<long>({
#ifdef SYS_rename
    SYS_open,     SYS_rename,    SYS_unlink,   SYS_rmdir,     SYS_mkdir,     SYS_link,      SYS_symlink,
    SYS_chmod,    SYS_chown,     SYS_lchown,   SYS_creat,     SYS_truncate,  SYS_mknod,
#endif
    SYS_openat,   SYS_openat2,   SYS_write,    SYS_pwrite64,  SYS_writev,    SYS_pwritev,   SYS_pwritev2,
    SYS_renameat, SYS_renameat2, SYS_unlinkat, SYS_mkdirat,   SYS_linkat,    SYS_symlinkat, SYS_fchmod,
    SYS_fchmodat, SYS_fchown,    SYS_fchownat, SYS_ftruncate, SYS_fallocate, SYS_sendfile,  SYS_copy_file_range,
    SYS_mknodat,
});
/// A kill leaves what the system holds of the files, written to the disk or not, so the syncs change nothing of what it
/// leaves: they are no points, and return at once rather than wait for a busy disk.
constexpr auto kSyncing = std::to_array<long>({SYS_fsync, SYS_fdatasync, SYS_syncfs, SYS_sync, SYS_sync_file_range});

bool changesFiles(const __ptrace_syscall_info& info) {
    const auto number = static_cast<long>(info.seccomp.nr);
    const auto& arguments = info.seccomp.args;
    const auto opensToWrite = [](unsigned long long flags) {
        return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    };
#ifdef SYS_open
    if (number == SYS_open) return opensToWrite(arguments[1]);
#endif
    if (number == SYS_openat) return opensToWrite(arguments[2]);
    for (const long writing : {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2}) {
        if (number == writing) return arguments[0] > 2;
    }
    return true;
}

/// Has the tracer stop the process at the calls of `traced` only, so that the others run at full speed, and has those
/// of `skipped` return at once.
bool stopAtCalls(std::span<const long> traced, std::span<const long> skipped) {
    std::vector<sock_filter> program{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    // Each test jumps, when it matches, past the tests after it and the answers before its own.
    for (std::size_t index = 0; index < traced.size(); ++index) {
        const auto toTrace = static_cast<unsigned char>(traced.size() + skipped.size() - index + 1);
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(traced[index]), toTrace, 0));
    }
    for (std::size_t index = 0; index < skipped.size(); ++index) {
        const auto toSkip = static_cast<unsigned char>(skipped.size() - index);
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(skipped[index]), toSkip, 0));
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

[[noreturn]] void runTraced(const std::function<void()>& work, std::span<const long> traced = kChanging,
                            std::span<const long> skipped = kSyncing) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    raise(SIGSTOP);
    // The tracer hears of the filter's stops from here on.
    if (!stopAtCalls(traced, skipped)) _exit(126);
    work();
    _exit(0);
}

bool isEvent(int status, int event) {
    return status >> 8 == (SIGTRAP | event << 8);
}

bool isRename(const __ptrace_syscall_info& info) {
    const auto number = static_cast<long>(info.seccomp.nr);
#ifdef SYS_rename
    if (number == SYS_rename) return true;
#endif
    return number == SYS_renameat || number == SYS_renameat2;
}

/// Has the call at which `thread` stopped skipped, as though it had failed with EIO.
bool failCall(pid_t thread) {
#ifdef __x86_64__
    user_regs_struct registers{};
    if (ptrace(PTRACE_GETREGS, thread, nullptr, &registers) != 0) return false;
    registers.orig_rax = static_cast<unsigned long long>(-1);
    registers.rax = static_cast<unsigned long long>(-EIO);
    return ptrace(PTRACE_SETREGS, thread, nullptr, &registers) == 0;
#else
    (void)thread;
    return false;
#endif
}

enum class Fault { Kill, FailRename, FailRenames, Count };

/// Follows the child and each of its threads from call to call, and at the point kills it, or fails that rename and
/// those after it, or counts in `counted` the calls of each of `groups`.
KillPoints::Outcome trace(pid_t child, int point, Fault fault, int* failed = nullptr,
                          std::span<const std::vector<long>> groups = {}, std::vector<long>* counted = nullptr) {
    constexpr long kOptions = PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr, kOptions) != 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return KillPoints::Outcome::Failed;
    }
    std::set<pid_t> known{child};
    int seen = 0;
    bool killed = false;
    ptrace(PTRACE_CONT, child, nullptr, nullptr);
    for (;;) {
        const pid_t thread = waitpid(-1, &status, __WALL);
        if (thread < 0) return KillPoints::Outcome::Failed;
        if (thread == child && (WIFEXITED(status) || WIFSIGNALED(status))) {
            if (killed) return KillPoints::Outcome::Killed;
            const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return finished ? KillPoints::Outcome::Finished : KillPoints::Outcome::Failed;
        }
        // Once the child is killed, nothing of it runs on: every thread dies where it stopped.
        if (!WIFSTOPPED(status) || killed) continue;
        int signal = WSTOPSIG(status);
        if (isEvent(status, PTRACE_EVENT_SECCOMP)) {
            __ptrace_syscall_info info{};
            const bool read = ptrace(PTRACE_GET_SYSCALL_INFO, thread, sizeof info, &info) > 0 &&
                              info.op == PTRACE_SYSCALL_INFO_SECCOMP;
            for (std::size_t group = 0; fault == Fault::Count && read && group < groups.size(); ++group) {
                if (std::ranges::find(groups[group], static_cast<long>(info.seccomp.nr)) != groups[group].end())
                    ++(*counted)[group];
            }
            const bool failing = fault == Fault::FailRenames || fault == Fault::FailRename;
            if (failing && read && isRename(info) &&
                (++seen == point || (seen > point && fault == Fault::FailRenames))) {
                if (!failCall(thread)) {
                    kill(child, SIGKILL);
                    waitpid(child, &status, 0);
                    return KillPoints::Outcome::Failed;
                }
                ++*failed;
            }
            if (fault == Fault::Kill && read && changesFiles(info) && ++seen == point) {
                // Killed in the stop before the call, the call is never made.
                kill(child, SIGKILL);
                killed = true;
                continue;
            }
            signal = 0;
        } else if (isEvent(status, PTRACE_EVENT_CLONE)) {
            signal = 0;
        } else if (signal == SIGSTOP && known.insert(thread).second) {
            signal = 0;  // A new thread's first stop.
        }
        ptrace(PTRACE_CONT, thread, nullptr, signal);
    }
}

}  // namespace

KillPoints::Outcome KillPoints::run(const std::function<void()>& work, int point) {
    const pid_t child = fork();
    if (child < 0) return Outcome::Failed;
    if (child == 0) runTraced(work);
    return trace(child, point, Fault::Kill);
}

KillPoints::Outcome KillPoints::failRenames(const std::function<void()>& work, int point, Renames renames,
                                            int& failed) {
    failed = 0;
    const pid_t child = fork();
    if (child < 0) return Outcome::Failed;
    if (child == 0) runTraced(work);
    return trace(child, point, renames == Renames::Once ? Fault::FailRename : Fault::FailRenames, &failed);
}

std::optional<std::vector<long>> KillPoints::countCalls(const std::function<void()>& work,
                                                        std::span<const std::vector<long>> groups) {
    std::vector<long> traced;
    for (const std::vector<long>& group : groups)
        traced.insert(traced.end(), group.begin(), group.end());
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) runTraced(work, traced, {});
    std::vector<long> counted(groups.size());
    if (trace(child, 0, Fault::Count, nullptr, groups, &counted) != Outcome::Finished) return std::nullopt;
    return counted;
}

std::vector<long> KillPoints::looks() {
    return {
#ifdef SYS_stat
        SYS_stat,       SYS_lstat, SYS_fstat,      SYS_readlink,
#endif
        SYS_newfstatat, SYS_statx, SYS_readlinkat,
    };
}

std::vector<long> KillPoints::fileCalls() {
    std::vector<long> calls = looks();
    calls.insert(calls.end(), kChanging.begin(), kChanging.end());
    calls.insert(calls.end(), kSyncing.begin(), kSyncing.end());
    calls.insert(calls.end(), {
#ifdef SYS_access
                                  SYS_access,
                                  SYS_getdents,
#endif
                                  SYS_faccessat,
                                  SYS_faccessat2,
                                  SYS_read,
                                  SYS_pread64,
                                  SYS_readv,
                                  SYS_lseek,
                                  SYS_close,
                                  SYS_getdents64,
                                  SYS_statfs,
                                  SYS_fstatfs,
                                  SYS_fcntl,
                                  SYS_flock,
                              });
    return calls;
}

bool KillPoints::isAvailable() {
    return run([] {}, 1) == Outcome::Finished;
}

bool KillPoints::canFailRenames() {
#ifdef __x86_64__
    return isAvailable();
#else
    return false;
#endif
}

std::string KillPoints::whyNoThreads() {
#ifdef __SANITIZE_THREAD__
    std::error_code ignored;
    const auto threads = std::distance(std::filesystem::directory_iterator("/proc/self/task", ignored), {});
    if (threads > 1) {
        return "the thread sanitizer lets a child start threads only where the process that forks it has no other "
               "thread, and this one has " +
               std::to_string(threads - 1) + " more, left by the tests before: run this test alone, as ctest does";
    }
#endif
    return {};
}

}  // namespace engine::test
