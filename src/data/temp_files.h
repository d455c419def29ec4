#pragma once
// The two temporary files of the FTP copies and downloads.

namespace velkor {

// Deletes TempFile1, then TempFile2; missing files and failures pass silently.
void DeleteTempFiles();

} // namespace velkor
