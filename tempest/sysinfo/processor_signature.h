#pragma once

#include <cstdint>

namespace tempest::sysinfo {

struct ProcessorSignature {
    std::uint8_t Family = 0;
    std::uint8_t Model = 0;
    std::uint8_t Stepping = 0;

    friend bool operator==(const ProcessorSignature&, const ProcessorSignature&) = default;
};

// Base fields of EAX from CPUID function 1; the extended family and model
// fields are deliberately ignored.
ProcessorSignature DecodeProcessorSignature(std::uint32_t eax);

// Asks the processor; all fields 0 where CPUID function 1 is not available.
ProcessorSignature ReadProcessorSignature();

}  // namespace tempest::sysinfo
