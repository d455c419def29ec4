/*
 * Keeps one handler in a function-local static; ShowLoading calls it only when one is installed.
 */
#include "ui/loading.h"

namespace velkor {
namespace {
ShowLoadingHandler& Handler() {
    static ShowLoadingHandler handler;
    return handler;
}
} // namespace

void ShowLoading(bool visible) {
    if (Handler()) Handler()(visible);
}

void SetShowLoadingHandler(ShowLoadingHandler handler) { Handler() = std::move(handler); }

} // namespace velkor
