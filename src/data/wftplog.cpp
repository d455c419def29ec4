/*
 * Defines the FTP log window's show and unload calls, both with empty bodies.
 */
#include "data/wftplog.h"

namespace velkor {

void ShowFtpLogWindow() {}
void UnloadFtpLogWindow() {}

} // namespace velkor
