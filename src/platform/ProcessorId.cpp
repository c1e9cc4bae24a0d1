/*
 * Builds the machine identifier from processor identification leaves 1 and 3. On x86, __get_cpuid
 * returns zero for a leaf above the highest one, which leaves the registers zero. On other
 * processors every register stays zero, so the identifier is 32 zeros.
 */
#include "platform/ProcessorId.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

// The word is padded to eight hexadecimal digits and upper-cased. For example, 0x1a2b gives
// "00001A2B".
QString hex8(quint32 word) {
    return QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CpuidRegisters processorIdentification(quint32 leaf) {
    CpuidRegisters registers;
#if defined(__i386__) || defined(__x86_64__)
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(leaf, &eax, &ebx, &ecx, &edx))
        registers = CpuidRegisters{eax, ebx, ecx, edx};
#else
    Q_UNUSED(leaf);
#endif
    return registers;
}

QString formatMachineId(const CpuidRegisters& leaf1, const CpuidRegisters& leaf3) {
    return hex8(leaf1.edx) + hex8(leaf1.eax) + hex8(leaf3.edx) + hex8(leaf3.ecx);
}

QString machineId() {
    return formatMachineId(processorIdentification(1), processorIdentification(3));
}

} // namespace platform
