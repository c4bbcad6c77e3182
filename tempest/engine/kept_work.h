#pragma once

// What keeps a kernel's stated work in the built code, with GCC and clang
// alike and at any optimisation level. None of it costs an instruction.

// A function whose calls stay calls of its own: never inlined, and on GCC
// not cloned or split either. Its body starts with KeepCalls().
#if __has_cpp_attribute(gnu::noipa)
#define TEMPEST_KEPT_FUNCTION [[gnu::noipa]]
#else
#define TEMPEST_KEPT_FUNCTION [[gnu::noinline]]
#endif

namespace tempest {

// A side effect the optimiser must keep but cannot look into. A function that
// performs it is never pure, so none of its calls is merged with a like call
// or dropped when its result goes unused.
inline void KeepCalls() { asm volatile(""); }

// Something may read the memory here, so every store made to it before stays.
inline void KeepStores(const void* memory) { asm volatile("" : : "r"(memory) : "memory"); }

}  // namespace tempest
