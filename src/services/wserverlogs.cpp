#include "services/wserverlogs.h"

namespace velkor {

void UnloadServerLogsWindow() {}

} // namespace velkor
