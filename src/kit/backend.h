// Which backend the kit runs on: the real window (SDL2, OpenAL) for the shipped program, or the
// headless one for tests and tools (no window, virtual clock, scripted input, silent sound).
// Chosen by the program that links the kit, before InitKit.
#pragma once

namespace kit {

enum class Backend { Headless, Sdl };

void SetBackend(Backend backend);
Backend GetBackend();
inline bool IsHeadless() { return GetBackend() == Backend::Headless; }

}  // namespace kit
