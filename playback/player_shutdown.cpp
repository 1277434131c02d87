/*
 * Keeps one replaceable hook in a function-local static, created on first use, and skips an empty
 * one.
 */
#include "playback/player_shutdown.h"

#include <utility>

namespace orv {
namespace {

std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetPlayerShutdownHook(std::function<void()> hook) {
    Hook() = std::move(hook);
}

void RunPlayerShutdownHook() {
    if (Hook()) Hook()();
}

} // namespace orv
