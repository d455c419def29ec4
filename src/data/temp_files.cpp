/*
 * Deletes the shared pair of temporary copies, and gives each WindowTempFiles object two fresh
 * private file names that its destructor deletes through Delete.
 */
#include "data/temp_files.h"

#include "core/general.h"
#include "core/settings.h"
#include "platform/private_dir.h"

namespace velkor {

void DeleteTempFiles() {
    DeleteFileQuiet(TempFile1);
    DeleteFileQuiet(TempFile2);
}

WindowTempFiles::WindowTempFiles()
    : file1_(NewPrivateFileName(QStringLiteral("velkor_temp1"))),
      file2_(NewPrivateFileName(QStringLiteral("velkor_temp2"))) {}

WindowTempFiles::~WindowTempFiles() { Delete(); }

void WindowTempFiles::Delete() const {
    DeleteFileQuiet(file1_);
    DeleteFileQuiet(file2_);
}

} // namespace velkor
