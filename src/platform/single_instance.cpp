/*
 * Asks whether another copy runs by trying the program's lock file once, then caching that answer
 * and keeping the lock for the process's lifetime; a probe set by tests replaces the check.
 */
#include "platform/single_instance.h"

#include "platform/private_dir.h"

#include <QLockFile>

#include <memory>

namespace velkor {
namespace {
std::function<bool()>& Probe() {
    static std::function<bool()> probe;
    return probe;
}
} // namespace

void SetPreviousInstanceProbe(std::function<bool()> probe) { Probe() = std::move(probe); }

bool PreviousInstanceRunning() {
    if (Probe()) return Probe()();
    static std::unique_ptr<QLockFile> lock;
    static bool otherCopy = false;
    if (lock) return otherCopy;
    lock = std::make_unique<QLockFile>(PrivateDirectory() + QStringLiteral("velkor.lock"));
    lock->setStaleLockTime(0);
    // Only LockFailedError counts as another copy; failing for any other reason answers false.
    otherCopy = !lock->tryLock(0) && lock->error() == QLockFile::LockFailedError;
    return otherCopy;
}

} // namespace velkor
