#pragma once
// Records what ShellExe would open instead of opening it. While alive, every
// request that passes ShellExe's own checks lands here; the "ShellExe()"
// failure box is a plain message (see RecordedPlainMessages).

#include "ui/shell.h"

#include <vector>

namespace velkor::test {

class ShellRecorder {
public:
    ShellRecorder();
    ~ShellRecorder();
    ShellRecorder(const ShellRecorder&) = delete;
    ShellRecorder& operator=(const ShellRecorder&) = delete;

    // Whether the desktop "manages" to open the next requests (true at first).
    void SetSucceeds(bool succeeds) { succeeds_ = succeeds; }

    const std::vector<ShellRequest>& Requests() const { return requests_; }
    int Count() const { return static_cast<int>(requests_.size()); }
    const ShellRequest& Last() const { return requests_.back(); }
    // The paths opened, in order.
    QStringList Paths() const;

private:
    std::vector<ShellRequest> requests_;
    bool succeeds_ = true;
};

} // namespace velkor::test
