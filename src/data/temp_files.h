#pragma once
// The temporary local copies of the FTP transfers and downloads. TempFile1
// and TempFile2 (settings.h) are the two shared ones; a window that works on
// copies of its own takes a WindowTempFiles pair, so that no other window
// can delete or refill them while it works.

#include <QString>

namespace velkor {

// Deletes TempFile1, then TempFile2; missing files and failures pass silently.
void DeleteTempFiles();

// Two copy paths that belong to one window: new names in the private
// directory (mode 0700), unique within the run. The files themselves are
// created by whoever fills them (downloads create them 0600) and are deleted
// by Delete() and when the pair is destroyed.
class WindowTempFiles {
public:
    WindowTempFiles();
    ~WindowTempFiles();
    WindowTempFiles(const WindowTempFiles&) = delete;
    WindowTempFiles& operator=(const WindowTempFiles&) = delete;

    const QString& File1() const { return file1_; }
    const QString& File2() const { return file2_; }

    // Deletes File1, then File2, silently, as DeleteTempFiles does for the shared pair.
    void Delete() const;

private:
    QString file1_;
    QString file2_;
};

} // namespace velkor
