#include "tools/wserverlogs.h"

namespace velkor {

void UnloadServerLogsWindow() {}

} // namespace velkor
