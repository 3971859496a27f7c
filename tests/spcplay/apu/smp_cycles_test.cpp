// Every opcode's cycle count against the processor's documented table, one instruction at a
// time, so that a timing fault names its opcode before any song sounds different.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>

#include "smp_test_support.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::Machine;

// Cycles of each opcode, row $x0-$xF by column; a conditional branch's count is the one when
// it falls through (taken, it costs two more).
constexpr std::array<std::array<std::uint8_t, 16>, 16> kCycles = {{
    //  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 6, 8},   // 0x
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 4, 6},   // 1x
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 4, 5, 4},   // 2x
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 6, 5, 2, 2, 3, 8},   // 3x
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 6, 6},   // 4x
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 4, 5, 2, 2, 4, 3},   // 5x
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 4, 5, 5},   // 6x
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 6},   // 7x
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 6, 5, 4, 5, 2, 4, 5},   // 8x
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 12, 5},  // 9x
    {3, 8, 4, 5, 3, 4, 3, 6, 2, 6, 4, 4, 5, 2, 4, 4},   // Ax
    {2, 8, 4, 5, 4, 5, 5, 6, 5, 5, 5, 5, 2, 2, 3, 4},   // Bx
    {3, 8, 4, 5, 4, 5, 4, 7, 2, 5, 6, 4, 5, 2, 4, 9},   // Cx
    {2, 8, 4, 5, 5, 6, 6, 7, 4, 5, 5, 5, 2, 2, 6, 3},   // Dx
    {2, 8, 4, 5, 3, 4, 3, 6, 2, 4, 5, 3, 4, 3, 4, 3},   // Ex
    {2, 8, 4, 5, 4, 5, 5, 6, 3, 4, 5, 4, 2, 2, 4, 3},   // Fx
}};

// The conditional branches: Bxx on a flag, BBS/BBC, CBNE, DBNZ.
bool isConditionalBranch(std::uint8_t opcode) {
    const bool onFlag = (opcode & 0x1F) == 0x10;
    const bool onBit = (opcode & 0x0F) == 0x03;
    return onFlag || onBit || opcode == 0x2E || opcode == 0xDE || opcode == 0x6E || opcode == 0xFE;
}

// Two machine states between which every conditional branch goes the other way: each flag
// flips; the byte at $40 (every direct-page operand here) has its bits flipped, is equal to A
// in the first state only, and counts down to zero in the first state only; so does Y.
struct State {
    std::uint8_t psw;
    std::uint8_t a;
    std::uint8_t y;
    std::uint8_t byteAt40;
};
constexpr State kStates[] = {{0x00, 0x01, 0x01, 0x01}, {0xC3, 0x55, 0x02, 0xFE}};

long cyclesOf(std::uint8_t opcode, const State& state) {
    auto m = std::make_unique<Machine>();
    // Operands: direct page $40, absolute $3040 (bit operands $1040, bit 1), a short
    // relative jump; nothing in the I/O registers.
    m->start({opcode, 0x40, 0x30}, {0, state.a, 0, state.y, 0xEF, state.psw},
             {{0x0040, state.byteAt40}});
    const std::uint64_t before = m->smp.cycle();
    m->smp.run(before + 1);
    return static_cast<long>(m->smp.cycle() - before);
}

TEST(SmpCycles, EveryOpcodeTakesItsDocumentedCycles) {
    for (int opcode = 0; opcode < 0x100; ++opcode) {
        SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
        const auto op = static_cast<std::uint8_t>(opcode);
        const long documented =
            kCycles[static_cast<std::size_t>(opcode >> 4)][static_cast<std::size_t>(opcode & 0x0F)];
        const long first = cyclesOf(op, kStates[0]);
        const long second = cyclesOf(op, kStates[1]);
        if (isConditionalBranch(op)) {
            EXPECT_EQ(std::min(first, second), documented);
            EXPECT_EQ(std::max(first, second), documented + 2);
        } else {
            EXPECT_EQ(first, documented);
            EXPECT_EQ(second, documented);
        }
    }
}

}  // namespace
}  // namespace corvalen::spcplay::apu
