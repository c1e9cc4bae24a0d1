#pragma once

#include <QString>

namespace platform {

/// The four result registers of the processor identification instruction for one leaf.
struct CpuidRegisters {
    quint32 eax = 0;
    quint32 ebx = 0;
    quint32 ecx = 0;
    quint32 edx = 0;
};

/// Runs the processor identification instruction. Leaves above the processor's highest
/// leaf, and processors without the instruction, give all zeros.
CpuidRegisters processorIdentification(quint32 leaf);

/// The machine identifier sent with a registration: "%08X%08X" of leaf 1's EDX and EAX,
/// followed by "%08X%08X" of leaf 3's EDX and ECX: 32 upper-case hexadecimal digits.
QString formatMachineId(const CpuidRegisters& leaf1, const CpuidRegisters& leaf3);

/// formatMachineId of this machine's processor.
QString machineId();

} // namespace platform
