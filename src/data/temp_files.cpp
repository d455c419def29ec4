#include "data/temp_files.h"

#include "frame/general.h"
#include "frame/settings.h"

namespace velkor {

void DeleteTempFiles() {
    DeleteFileQuiet(TempFile1);
    DeleteFileQuiet(TempFile2);
}

} // namespace velkor
