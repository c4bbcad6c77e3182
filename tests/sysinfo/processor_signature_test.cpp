/*
 * Checks that DecodeProcessorSignature takes family, model and stepping from the low twelve bits
 * of the CPUID value, four bits each. For example, 0xF29 gives 15, 2, 9, and the extended model
 * and family bits are left out.
 */
#include "sysinfo/processor_signature.h"

#include <gtest/gtest.h>

namespace tempest::sysinfo {
namespace {

TEST(DecodeProcessorSignature, TakesTheBaseFieldsOnly) {
    const struct {
        std::uint32_t eax;
        ProcessorSignature signature;
    } cases[] = {
        {0xF29, {15, 2, 9}},        {0x681, {6, 8, 1}}, {0x000A06A7, {6, 10, 7}},  // extended model 0xA ignored
        {0x00A00F11, {15, 1, 1}},                                                  // extended family 0x0A ignored
        {0xFFFFFFFF, {15, 15, 15}}, {0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeProcessorSignature(c.eax), c.signature) << std::hex << c.eax;
    }
}

}  // namespace
}  // namespace tempest::sysinfo
