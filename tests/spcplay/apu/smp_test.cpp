// The sound unit's CPU instruction by instruction: small hand-assembled programs whose final
// registers, RAM and cycle count follow from the processor's documentation.

#include <gtest/gtest.h>

#include <memory>

#include "smp_test_support.hpp"

namespace corvalen::spcplay::apu {
namespace {

using testing::Machine;
using testing::RamBytes;

constexpr std::uint8_t N = psw::kNegative;
constexpr std::uint8_t V = psw::kOverflow;
constexpr std::uint8_t B = psw::kBreak;
constexpr std::uint8_t H = psw::kHalfCarry;
constexpr std::uint8_t I = psw::kInterrupt;
constexpr std::uint8_t Z = psw::kZero;
constexpr std::uint8_t C = psw::kCarry;

struct Registers {
    std::uint8_t a = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t psw = 0;
    std::uint8_t sp = 0xEF;
};

struct Program {
    const char* name;
    std::initializer_list<std::uint8_t> code;  // at $0200, a STOP follows
    Registers start;
    RamBytes ram;
    Registers end;
    RamBytes endRam;
    long cycles;  // up to the STOP
};

// Each program runs one instruction a call (which shows its cycles) and in one call, as the
// engine runs the CPU: the run loop then carries the CPU's state from one instruction to the
// next itself.
void expectProgram(const Program& program) {
    SCOPED_TRACE(program.name);
    std::uint16_t steppedPc = 0;
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "in one run" : "one instruction a run");
        auto machine = std::make_unique<Machine>();
        const Registers& s = program.start;
        machine->start(program.code, {0, s.a, s.x, s.y, s.sp, s.psw}, program.ram);
        if (atOnce) {
            EXPECT_TRUE(machine->runAtOnce());
        } else {
            EXPECT_EQ(machine->runToStop(), program.cycles);
        }
        const SmpRegisters got = machine->smp.registers();
        if (atOnce) {
            EXPECT_EQ(got.pc, steppedPc);  // past the same STOP
        }
        steppedPc = got.pc;
        EXPECT_EQ(got.a, program.end.a);
        EXPECT_EQ(got.x, program.end.x);
        EXPECT_EQ(got.y, program.end.y);
        EXPECT_EQ(got.sp, program.end.sp);
        EXPECT_EQ(got.psw, program.end.psw);
        for (const auto& [address, value] : program.endRam) {
            EXPECT_EQ(machine->ram[address], value) << "at $" << std::hex << address;
        }
    }
}

TEST(SmpInstructions, ArithmeticSetsTheDocumentedFlags) {
    const Program programs[] = {
        {"ADC: a carry out of bit 3 sets H",
         {0x88, 0x01},
         {.a = 0x0F},
         {},
         {.a = 0x10, .psw = H},
         {},
         2},
        {"ADC: signed overflow",
         {0x88, 0x01},
         {.a = 0x7F},
         {},
         {.a = 0x80, .psw = N | V | H},
         {},
         2},
        {"ADC: carry out to zero",
         {0x88, 0x01},
         {.a = 0xFF},
         {},
         {.a = 0x00, .psw = H | Z | C},
         {},
         2},
        {"ADC: adds the carry",
         {0x88, 0x00},
         {.a = 0xFF, .psw = C},
         {},
         {.a = 0x00, .psw = H | Z | C},
         {},
         2},
        {"SBC: a borrow from bit 4 clears H",
         {0xA8, 0x01},
         {.a = 0x10, .psw = C},
         {},
         {.a = 0x0F, .psw = C},
         {},
         2},
        {"SBC: a borrow out clears C",
         {0xA8, 0x01},
         {.a = 0x00, .psw = C},
         {},
         {.a = 0xFF, .psw = N},
         {},
         2},
        {"SBC: signed overflow",
         {0xA8, 0x01},
         {.a = 0x80, .psw = C},
         {},
         {.a = 0x7F, .psw = V | C},
         {},
         2},
        {"SBC: a clear carry takes one more",
         {0xA8, 0x02},
         {.a = 0x05},
         {},
         {.a = 0x02, .psw = H | C},
         {},
         2},
        {"CMP: equal sets Z and C, leaves V and H",
         {0x68, 0x40},
         {.a = 0x40, .psw = V | H},
         {},
         {.a = 0x40, .psw = V | H | Z | C},
         {},
         2},
        {"CMP: lower clears C",
         {0x68, 0x41},
         {.a = 0x40, .psw = C},
         {},
         {.a = 0x40, .psw = N},
         {},
         2},
        {"CMP X,#imm then CMP Y,dp",
         {0xC8, 0x21, 0x7E, 0x30},
         {.x = 0x20, .y = 0x10},
         {{0x30, 0x10}},
         {.x = 0x20, .y = 0x10, .psw = Z | C},
         {},
         5},
        {"ADC dp,dp writes the first operand",
         {0x89, 0x10, 0x11},
         {.a = 0x99},
         {{0x10, 0x05}, {0x11, 0x03}},
         {.a = 0x99},
         {{0x11, 0x08}, {0x10, 0x05}},
         6},
        {"SBC (X),(Y) writes (X)",
         {0xB9},
         {.x = 0x20, .y = 0x21, .psw = C},
         {{0x20, 0x50}, {0x21, 0x10}},
         {.x = 0x20, .y = 0x21, .psw = H | C},
         {{0x20, 0x40}},
         5},
        {"CMP dp,#imm writes nothing",
         {0x78, 0x30, 0x10},
         {},
         {{0x10, 0x30}},
         {.psw = Z | C},
         {{0x10, 0x30}},
         5},
        {"AND, OR, EOR set N and Z",
         {0x28, 0x0F, 0x08, 0x80, 0x48, 0x80},
         {.a = 0xF0},
         {},
         {.a = 0x00, .psw = Z},
         {},
         6},
        {"ADDW: carry from bit 11 sets H; the carry in is not added",
         {0x7A, 0x10},
         {.a = 0xFF, .y = 0x0F, .psw = C},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.a = 0x00, .y = 0x10, .psw = H},
         {},
         5},
        {"ADDW: overflow to zero",
         {0x7A, 0x10},
         {.a = 0xFF, .y = 0xFF},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.a = 0x00, .y = 0x00, .psw = H | Z | C},
         {},
         5},
        {"ADDW: signed overflow",
         {0x7A, 0x10},
         {.a = 0xFF, .y = 0x7F},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.a = 0x00, .y = 0x80, .psw = N | V | H},
         {},
         5},
        {"SUBW: a borrow from bit 12 clears H; the carry in is not used",
         {0x9A, 0x10},
         {.a = 0x00, .y = 0x10},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.a = 0xFF, .y = 0x0F, .psw = C},
         {},
         5},
        {"SUBW: a borrow out",
         {0x9A, 0x10},
         {.psw = C},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.a = 0xFF, .y = 0xFF, .psw = N},
         {},
         5},
        {"CMPW: equal, V and H kept",
         {0x5A, 0x10},
         {.a = 0x34, .y = 0x12, .psw = V | H},
         {{0x10, 0x34}, {0x11, 0x12}},
         {.a = 0x34, .y = 0x12, .psw = V | H | Z | C},
         {},
         4},
        {"INCW carries into the high byte",
         {0x3A, 0x10},
         {},
         {{0x10, 0xFF}, {0x11, 0x7F}},
         {.psw = N},
         {{0x10, 0x00}, {0x11, 0x80}},
         6},
        {"DECW down to zero",
         {0x1A, 0x10},
         {},
         {{0x10, 0x01}, {0x11, 0x00}},
         {.psw = Z},
         {{0x10, 0x00}, {0x11, 0x00}},
         6},
        {"MOVW YA,dp then MOVW dp,YA",
         {0xBA, 0x10, 0xDA, 0x20},
         {},
         {{0x10, 0x34}, {0x11, 0x12}},
         {.a = 0x34, .y = 0x12},
         {{0x20, 0x34}, {0x21, 0x12}},
         10},
        {"MUL", {0xCF}, {.a = 0x34, .y = 0x12}, {}, {.a = 0xA8, .y = 0x03}, {}, 9},
        {"MUL: Z from Y alone", {0xCF}, {.a = 0x02, .y = 0x80}, {}, {.a = 0x00, .y = 0x01}, {}, 9},
        {"MUL: N from Y",
         {0xCF},
         {.a = 0xFF, .y = 0xFF},
         {},
         {.a = 0x01, .y = 0xFE, .psw = N},
         {},
         9},
        {"DIV: quotient and remainder; H from the low nibbles of X and Y",
         {0x9E},
         {.a = 0x23, .x = 0x10, .y = 0x01},
         {},
         {.a = 0x12, .x = 0x10, .y = 0x03, .psw = H},
         {},
         12},
        {"DIV: a 9-bit quotient lands in V:A",
         {0x9E},
         {.a = 0x00, .x = 0x08, .y = 0x09},
         {},
         {.a = 0x20, .x = 0x08, .y = 0x00, .psw = V | H},
         {},
         12},
        {"DIV: overflow leaves the divider's remains",
         {0x9E},
         {.a = 0x00, .x = 0x08, .y = 0x10},
         {},
         {.a = 0xFF, .x = 0x08, .y = 0x08, .psw = N | V},
         {},
         12},
        {"DIV: by zero",
         {0x9E},
         {.a = 0x34, .y = 0x12},
         {},
         {.a = 0xED, .y = 0x34, .psw = N | V | H},
         {},
         12},
        {"ADC then DAA: 15 + 27 = 42", {0x88, 0x27, 0xDF}, {.a = 0x15}, {}, {.a = 0x42}, {}, 5},
        {"ADC then DAA after a half carry: 19 + 28 = 47",
         {0x88, 0x28, 0xDF},
         {.a = 0x19},
         {},
         {.a = 0x47, .psw = H},
         {},
         5},
        {"ADC then DAA past 99: 99 + 1 = 100",
         {0x88, 0x01, 0xDF},
         {.a = 0x99},
         {},
         {.a = 0x00, .psw = Z | C},
         {},
         5},
        {"SBC then DAS: 42 - 15 = 27",
         {0xA8, 0x15, 0xBE},
         {.a = 0x42, .psw = C},
         {},
         {.a = 0x27, .psw = C},
         {},
         5},
        {"SBC then DAS with a borrow: 15 - 27 = 88, borrow",
         {0xA8, 0x27, 0xBE},
         {.a = 0x15, .psw = C},
         {},
         {.a = 0x88, .psw = N},
         {},
         5},
        {"XCN swaps the nibbles", {0x9F}, {.a = 0x3C}, {}, {.a = 0xC3, .psw = N}, {}, 5},
        {"ASL, ROL, LSR, ROR through the carry",
         {0x1C, 0x3C, 0x5C, 0x7C},
         {.a = 0x81},
         {},
         {.a = 0x81, .psw = N},
         {},
         8},
        {"INC then DEC in memory",
         {0xAB, 0x10, 0x8B, 0x10},
         {},
         {{0x10, 0xFF}},
         {.psw = N},
         {{0x10, 0xFF}},
         8},
        {"INC X, DEC Y",
         {0x3D, 0xDC},
         {.x = 0x7F, .y = 0x01},
         {},
         {.x = 0x80, .y = 0x00, .psw = Z},
         {},
         4},
        {"NOTC, CLRV, EI", {0xED, 0xE0, 0xA0}, {.psw = V | H}, {}, {.psw = I | C}, {}, 8},
        {"MOV SP,X sets no flag, MOV X,SP does",
         {0xBD, 0x9D},
         {.x = 0x80, .psw = Z},
         {},
         {.x = 0x80, .psw = N, .sp = 0x80},
         {},
         4},
    };
    for (const Program& program : programs) {
        expectProgram(program);
    }
}

TEST(SmpInstructions, BitInstructionsTouchOneBit) {
    // mem.bit operands: a 13-bit address with the bit number in the top three bits.
    const Program programs[] = {
        {"SET1 dp.3, CLR1 dp.7",
         {0x62, 0x10, 0xF2, 0x11},
         {},
         {{0x10, 0x00}, {0x11, 0xFF}},
         {},
         {{0x10, 0x08}, {0x11, 0x7F}},
         8},
        {"TSET1 sets A's bits; N and Z as CMP A with the old value",
         {0x0E, 0x00, 0x03},
         {.a = 0x81, .psw = C},
         {{0x0300, 0x01}},
         {.a = 0x81, .psw = N | C},
         {{0x0300, 0x81}},
         6},
        {"TCLR1 clears A's bits; Z when A equals the old value",
         {0x4E, 0x00, 0x03},
         {.a = 0x0F},
         {{0x0300, 0x0F}},
         {.a = 0x0F, .psw = Z},
         {{0x0300, 0x00}},
         6},
        {"AND1 C,mem.bit", {0x4A, 0x00, 0xA3}, {.psw = C}, {{0x0300, 0x20}}, {.psw = C}, {}, 4},
        {"AND1 C,/mem.bit", {0x6A, 0x00, 0xA3}, {.psw = C}, {{0x0300, 0x20}}, {}, {}, 4},
        {"OR1 C,mem.bit", {0x0A, 0x00, 0xA3}, {}, {{0x0300, 0x20}}, {.psw = C}, {}, 5},
        {"OR1 C,/mem.bit", {0x2A, 0x00, 0xA3}, {}, {{0x0300, 0xDF}}, {.psw = C}, {}, 5},
        {"EOR1 C,mem.bit", {0x8A, 0x00, 0xA3}, {.psw = C}, {{0x0300, 0x20}}, {}, {}, 5},
        {"MOV1 C,mem.bit at the top of the 13-bit range",
         {0xAA, 0xFF, 0xFF},
         {},
         {{0x1FFF, 0x80}},
         {.psw = C},
         {},
         4},
        {"MOV1 mem.bit,C sets",
         {0xCA, 0x00, 0x03},
         {.psw = C},
         {{0x0300, 0x00}},
         {.psw = C},
         {{0x0300, 0x01}},
         6},
        {"MOV1 mem.bit,C clears",
         {0xCA, 0x00, 0xE3},
         {},
         {{0x0300, 0xFF}},
         {},
         {{0x0300, 0x7F}},
         6},
        {"NOT1 mem.bit", {0xEA, 0x00, 0x23}, {}, {{0x0300, 0x55}}, {}, {{0x0300, 0x57}}, 5},
    };
    for (const Program& program : programs) {
        expectProgram(program);
    }
}

TEST(SmpInstructions, TakenBranchesCostTwoMoreCycles) {
    // A branch that goes wrong lands in zeros (NOPs) and never reaches the STOP in time.
    const Program programs[] = {
        {"BEQ taken skips MOV A,#1", {0xF0, 0x02, 0xE8, 0x01}, {.psw = Z}, {}, {.psw = Z}, {}, 4},
        {"BEQ not taken", {0xF0, 0x7F}, {}, {}, {}, {}, 2},
        {"every flag's branch, each way",
         {0x30, 0x00, 0x10, 0x7F, 0x70, 0x00, 0x50, 0x7F, 0xB0, 0x00, 0x90, 0x7F, 0xF0, 0x7F, 0xD0,
          0x00},
         {.psw = N | V | C},
         {},
         {.psw = N | V | C},
         {},
         4 + 2 + 4 + 2 + 4 + 2 + 2 + 4},
        {"BRA", {0x2F, 0x02, 0xE8, 0x01}, {}, {}, {}, {}, 4},
        {"BBS taken", {0x43, 0x10, 0x02, 0xE8, 0x01}, {}, {{0x10, 0x04}}, {}, {}, 7},
        {"BBC not taken",
         {0x53, 0x10, 0x02, 0xE8, 0x01},
         {},
         {{0x10, 0x04}},
         {.a = 0x01},
         {},
         5 + 2},
        {"CBNE dp not taken when equal",
         {0x2E, 0x10, 0x02, 0xE8, 0x01},
         {.a = 0x05},
         {{0x10, 0x05}},
         {.a = 0x01},
         {},
         5 + 2},
        {"CBNE dp taken",
         {0x2E, 0x10, 0x02, 0xE8, 0x01},
         {.a = 0x06},
         {{0x10, 0x05}},
         {.a = 0x06},
         {},
         7},
        {"CBNE dp+X taken",
         {0xDE, 0x10, 0x02, 0xE8, 0x01},
         {.a = 0x05, .x = 0x01},
         {{0x11, 0x07}},
         {.a = 0x05, .x = 0x01},
         {},
         8},
        {"DBNZ Y: three turns of a loop on itself", {0xFE, 0xFE}, {.y = 3}, {}, {}, {}, 6 + 6 + 4},
        {"DBNZ dp: two turns", {0x6E, 0x10, 0xFD}, {}, {{0x10, 0x02}}, {}, {{0x10, 0x00}}, 7 + 5},
    };
    for (const Program& program : programs) {
        expectProgram(program);
    }
}

TEST(SmpInstructions, StackCallsAndReturns) {
    const Program programs[] = {
        {"PUSH four, POP four in reverse: POP sets no flag",
         {0x2D, 0x4D, 0x6D, 0x0D, 0x8E, 0xAE, 0xCE, 0xEE},
         {.a = 0x11, .x = 0x22, .y = 0x33, .psw = H | Z | C},
         {},
         {.a = 0x33, .x = 0x22, .y = 0x11, .psw = H | Z | C},
         {{0x01EF, 0x11}, {0x01EE, 0x22}, {0x01ED, 0x33}, {0x01EC, H | Z | C}},
         32},
        {"PUSH PSW pushes the flags the instruction before set; POP PSW brings them back",
         {0xE8, 0x80, 0x0D, 0xE8, 0x00, 0x8E},
         {},
         {},
         {.psw = N},
         {{0x01EF, N}},
         2 + 4 + 2 + 4},
        {"CALL pushes the next instruction's address; RET returns there",
         {0x3F, 0x00, 0x03, 0xE8, 0x01},
         {},
         {{0x0300, 0x8D}, {0x0301, 0x05}, {0x0302, 0x6F}},
         {.a = 0x01, .y = 0x05},
         {{0x01EF, 0x02}, {0x01EE, 0x03}},
         8 + 2 + 5 + 2},
        {"PCALL calls into page $FF",
         {0x4F, 0x80},
         {},
         {{0xFF80, 0x6F}},
         {},
         {{0x01EF, 0x02}, {0x01EE, 0x02}},
         6 + 5},
        {"TCALL 0 goes through $FFDE, TCALL 15 through $FFC0",
         {0x01, 0xF1},
         {},
         {{0xFFDE, 0x00},
          {0xFFDF, 0x03},
          {0xFFC0, 0x10},
          {0xFFC1, 0x03},
          {0x0300, 0x6F},
          {0x0310, 0x6F}},
         {},
         {{0x01EF, 0x02}, {0x01EE, 0x02}},
         8 + 5 + 8 + 5},
        {"BRK pushes PC and PSW, sets B, clears I; RETI restores both",
         {0x0F},
         {.psw = I | C},
         {{0xFFDE, 0x00}, {0xFFDF, 0x03}, {0x0300, 0x0D}, {0x0301, 0xAE}, {0x0302, 0x7F}},
         {.a = B | C, .psw = I | C},
         {{0x01EF, 0x02}, {0x01EE, 0x01}, {0x01ED, I | C}},
         8 + 4 + 4 + 6},
        {"JMP [abs+X]",
         {0x1F, 0x00, 0x04},
         {.x = 2},
         {{0x0402, 0x00}, {0x0403, 0x03}, {0x0300, testing::kStop}},
         {.x = 2},
         {},
         6},
    };
    for (const Program& program : programs) {
        expectProgram(program);
    }
}

TEST(SmpInstructions, AddressingModes) {
    const Program programs[] = {
        {"SETP moves the direct page to $01xx",
         {0x40, 0xE4, 0x10, 0x20},
         {},
         {{0x0110, 0x42}, {0x0010, 0x99}},
         {.a = 0x42},
         {},
         7},
        {"dp+X wraps within the direct page",
         {0xF4, 0xF0},
         {.x = 0x20},
         {{0x0010, 0x77}},
         {.a = 0x77, .x = 0x20},
         {},
         4},
        {"[dp+X] and [dp]+Y pointers",
         {0xE7, 0x10, 0x5D, 0xF7, 0x20},
         {.x = 2, .y = 3},
         {{0x12, 0x00}, {0x13, 0x04}, {0x0400, 0x5A}, {0x20, 0x00}, {0x21, 0x05}, {0x0503, 0x6B}},
         {.a = 0x6B, .x = 0x5A, .y = 3},
         {},
         6 + 2 + 6},
        {"MOV (X)+ steps X after stores and loads",
         {0xAF, 0xAF, 0xBF},
         {.a = 0x33, .x = 0x10},
         {{0x12, 0x44}},
         {.a = 0x44, .x = 0x13},
         {{0x10, 0x33}, {0x11, 0x33}},
         12},
        {"[dp]+Y store",
         {0xD7, 0x20},
         {.a = 0x99, .y = 0x10},
         {{0x20, 0xF8}, {0x21, 0x04}},
         {.a = 0x99, .y = 0x10, .psw = 0},
         {{0x0508, 0x99}},
         7},
        {"abs+Y store wraps past $FFFF",
         {0xD6, 0xFF, 0xFF},
         {.a = 0x21, .y = 0x02},
         {},
         {.a = 0x21, .y = 0x02},
         {{0x0001, 0x21}},
         6},
        {"MOV dp,dp", {0xFA, 0x10, 0x20}, {}, {{0x10, 0x5C}}, {}, {{0x20, 0x5C}}, 5},
    };
    for (const Program& program : programs) {
        expectProgram(program);
    }
}

TEST(SmpInstructions, SleepAndStopHaltWhileTimeGoesOn) {
    for (const std::uint8_t opcode : {0xEF, 0xFF}) {
        SCOPED_TRACE(opcode);
        auto machine = std::make_unique<Machine>();
        machine->start({opcode, 0xE8, 0x01});
        machine->smp.run(10000);
        EXPECT_TRUE(machine->smp.halted());
        EXPECT_EQ(machine->smp.cycle(), 10000u);
        machine->smp.run(20000);
        EXPECT_EQ(machine->smp.cycle(), 20000u);
        EXPECT_EQ(machine->smp.registers().a, 0);  // the MOV after it never ran

        // A new state wakes the CPU.
        machine->smp.loadState({.pc = 0x0201, .sp = 0xEF});
        machine->smp.run(machine->smp.cycle() + 1);
        EXPECT_FALSE(machine->smp.halted());
        EXPECT_EQ(machine->smp.registers().a, 1);
    }
}

TEST(SmpInstructions, RunExecutesWholeInstructions) {
    auto machine = std::make_unique<Machine>();
    machine->start({0xCF, 0x00});  // MUL (9 cycles), NOP
    machine->smp.run(1);
    EXPECT_EQ(machine->smp.cycle(), 9u);
    EXPECT_EQ(machine->smp.registers().pc, 0x0201);
    machine->smp.run(9);  // already there: nothing runs
    EXPECT_EQ(machine->smp.registers().pc, 0x0201);
}

}  // namespace
}  // namespace corvalen::spcplay::apu
