// SPDX-License-Identifier: MIT
// The folder of raw/ for the processor and ABI that the compiler makes code
// for, as the compiler itself tells: the build preprocesses this file and
// reads the name it leaves, to check the folder that it chose by the
// processor's name. Each name is a string, which no macro can change (GCC
// defines mips and i386 as 1). A target of none of these, x32 among them, has
// no raw floors.
#if defined(__x86_64__) && defined(__LP64__)
zelpin_raw_folder "x86-64"
#elif defined(__i386__)
zelpin_raw_folder "x86-32"
#elif defined(__aarch64__) && defined(__LP64__)
zelpin_raw_folder "arm-64"
#elif defined(__arm__)
zelpin_raw_folder "arm-32"
#elif defined(__mips__) && _MIPS_SIM == _ABI64
zelpin_raw_folder "mips-64"
#elif defined(__mips__) && _MIPS_SIM == _ABIO32
zelpin_raw_folder "mips-32"
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__) && _CALL_ELF == 2
zelpin_raw_folder "ppc64le"
#elif defined(__s390x__)
zelpin_raw_folder "s390x"
#elif defined(__riscv) && __riscv_xlen == 64
zelpin_raw_folder "riscv-64"
#else
zelpin_raw_folder "none"
#endif
