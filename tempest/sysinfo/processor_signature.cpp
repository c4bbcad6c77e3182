/*
 * Reads the processor's family, model and stepping through CPUID function 1 on x86 and splits them
 * out of EAX.
 */
#include "sysinfo/processor_signature.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace tempest::sysinfo {

ProcessorSignature DecodeProcessorSignature(std::uint32_t eax) {
    // Bits 8 to 11 hold the family, 4 to 7 the model and 0 to 3 the stepping.
    return {static_cast<std::uint8_t>((eax >> 8) & 0xF), static_cast<std::uint8_t>((eax >> 4) & 0xF),
            static_cast<std::uint8_t>(eax & 0xF)};
}

ProcessorSignature ReadProcessorSignature() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // __get_cpuid checks the highest supported function before asking.
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return DecodeProcessorSignature(eax);
#endif
    return {};
}

}  // namespace tempest::sysinfo
