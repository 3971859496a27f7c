// The S-SMP's 256 opcodes. Each one performs its bus cycles in the processor's order: the
// opcode fetch, operand fetches, data reads and writes, and the internal cycles (idle()). A
// one-byte instruction's second cycle, in which the processor reads the next byte and throws
// it away, counts as internal. Stores read their target first and throw the value away, as
// the processor does (so a store to a timer counter clears it), except MOV (X)+,A, MOV dp,dp
// and MOVW, which reads only the low byte.

#include "apu/smp.hpp"

namespace corvalen::spcplay::apu {

template <Smp::Alu op>
std::uint8_t Smp::alu(std::uint8_t left, std::uint8_t right) {
    std::uint8_t result = left;
    if constexpr (op == Alu::Or) {
        result = static_cast<std::uint8_t>(left | right);
    } else if constexpr (op == Alu::And) {
        result = static_cast<std::uint8_t>(left & right);
    } else if constexpr (op == Alu::Eor) {
        result = static_cast<std::uint8_t>(left ^ right);
    } else if constexpr (op == Alu::Cmp) {
        compare(left, right);
        return left;
    } else if constexpr (op == Alu::Adc) {
        return add(left, right);
    } else {
        return add(left, static_cast<std::uint8_t>(~right));
    }
    setNz(result);
    return result;
}

// The dp,dp / dp,#imm / (X),(Y) forms: read the target, combine, write it back (CMP only
// spends the write cycle).
template <Smp::Alu op>
void Smp::aluToMemory(std::uint16_t address, std::uint8_t right) {
    const std::uint8_t result = alu<op>(read(address), right);
    if constexpr (op == Alu::Cmp) {
        idle();
    } else {
        write(address, result);
    }
}

template <Smp::Shift op>
std::uint8_t Smp::shift(std::uint8_t value) {
    unsigned result = value;
    if constexpr (op == Shift::Asl) {
        c_ = (value & 0x80) != 0;
        result = value << 1;
    } else if constexpr (op == Shift::Rol) {
        result = value << 1 | (c_ ? 1 : 0);
        c_ = (value & 0x80) != 0;
    } else if constexpr (op == Shift::Lsr) {
        c_ = (value & 0x01) != 0;
        result = value >> 1;
    } else if constexpr (op == Shift::Ror) {
        result = value >> 1 | (c_ ? 0x80 : 0);
        c_ = (value & 0x01) != 0;
    } else if constexpr (op == Shift::Dec) {
        result = value - 1u;
    } else {
        result = value + 1u;
    }
    const auto byte = static_cast<std::uint8_t>(result);
    setNz(byte);
    return byte;
}

template <Smp::Shift op>
void Smp::modify(std::uint16_t address) {
    write(address, shift<op>(read(address)));
}

std::uint8_t Smp::add(std::uint8_t left, std::uint8_t right) {
    const unsigned sum = left + right + (c_ ? 1u : 0u);
    c_ = sum > 0xFF;
    h_ = ((left ^ right ^ sum) & 0x10) != 0;
    v_ = (~(left ^ right) & (left ^ sum) & 0x80) != 0;
    const auto result = static_cast<std::uint8_t>(sum);
    setNz(result);
    return result;
}

void Smp::compare(std::uint8_t left, std::uint8_t right) {
    c_ = left >= right;
    setNz(static_cast<std::uint8_t>(left - right));
}

void Smp::branch(bool taken) {
    const auto offset = static_cast<std::int8_t>(fetch());
    if (taken) {
        idle(2);
        pc_ = static_cast<std::uint16_t>(pc_ + offset);
    }
}

// The return address pushed is that of the next instruction.
void Smp::call(std::uint16_t target) {
    pushWord(pc_);
    pc_ = target;
}

// The mem.bit operand: a 13-bit address and the bit number in the top three bits.
Smp::BitOperand Smp::bitOperand() {
    const std::uint16_t operand = fetchWord();
    return {static_cast<std::uint16_t>(operand & 0x1FFF),
            static_cast<std::uint8_t>(1 << (operand >> 13))};
}

// YA / X as the hardware's divider does it: nine steps of a shift-and-subtract over 17 bits.
// A quotient below 512 comes out in V:A with the remainder in Y; a larger one leaves the
// divider's own leftovers, which songs never rely on but which this reproduces.
void Smp::divide() {
    h_ = (x_ & 0x0F) <= (y_ & 0x0F);
    const std::uint32_t divisor = static_cast<std::uint32_t>(x_) << 9;
    std::uint32_t work = static_cast<std::uint32_t>(y_) << 8 | a_;
    for (int step = 0; step < 9; ++step) {
        work <<= 1;
        if ((work & 0x20000) != 0) {
            work ^= 0x20001;
        }
        if (work >= divisor) {
            work ^= 1;
        }
        if ((work & 1) != 0) {
            work = (work - divisor) & 0x1FFFF;
        }
    }
    a_ = static_cast<std::uint8_t>(work);
    v_ = (work & 0x100) != 0;
    y_ = static_cast<std::uint8_t>(work >> 9);
    setNz(a_);
}

void Smp::decimalAdjustAdd() {
    if (c_ || a_ > 0x99) {
        a_ = static_cast<std::uint8_t>(a_ + 0x60);
        c_ = true;
    }
    if (h_ || (a_ & 0x0F) > 9) {
        a_ = static_cast<std::uint8_t>(a_ + 0x06);
    }
    setNz(a_);
}

void Smp::decimalAdjustSubtract() {
    if (!c_ || a_ > 0x99) {
        a_ = static_cast<std::uint8_t>(a_ - 0x60);
        c_ = false;
    }
    if (!h_ || (a_ & 0x0F) > 9) {
        a_ = static_cast<std::uint8_t>(a_ - 0x06);
    }
    setNz(a_);
}

// OR, AND, EOR, CMP, ADC and SBC share twelve operand forms at the same offsets in their rows.
#define SMP_ALU_ROW(base, op)                              \
    case (base) + 0x04:                                    \
        a_ = alu<op>(a_, read(directAddress()));           \
        break;                                             \
    case (base) + 0x05:                                    \
        a_ = alu<op>(a_, read(fetchWord()));               \
        break;                                             \
    case (base) + 0x06:                                    \
        idle();                                            \
        a_ = alu<op>(a_, read(direct(x_)));                \
        break;                                             \
    case (base) + 0x07:                                    \
        a_ = alu<op>(a_, read(indexedIndirect()));         \
        break;                                             \
    case (base) + 0x08:                                    \
        a_ = alu<op>(a_, fetch());                         \
        break;                                             \
    case (base) + 0x09: {                                  \
        const std::uint8_t source = read(directAddress()); \
        aluToMemory<op>(directAddress(), source);          \
        break;                                             \
    }                                                      \
    case (base) + 0x14:                                    \
        a_ = alu<op>(a_, read(directIndexed(x_)));         \
        break;                                             \
    case (base) + 0x15:                                    \
        a_ = alu<op>(a_, read(absoluteIndexed(x_)));       \
        break;                                             \
    case (base) + 0x16:                                    \
        a_ = alu<op>(a_, read(absoluteIndexed(y_)));       \
        break;                                             \
    case (base) + 0x17:                                    \
        a_ = alu<op>(a_, read(indirectIndexed()));         \
        break;                                             \
    case (base) + 0x18: {                                  \
        const std::uint8_t immediate = fetch();            \
        aluToMemory<op>(directAddress(), immediate);       \
        break;                                             \
    }                                                      \
    case (base) + 0x19: {                                  \
        idle();                                            \
        const std::uint8_t source = read(direct(y_));      \
        aluToMemory<op>(direct(x_), source);               \
        break;                                             \
    }

// ASL, ROL, LSR, ROR, DEC and INC on memory and on A.
#define SMP_SHIFT_ROW(base, op)        \
    case (base) + 0x0B:                \
        modify<op>(directAddress());   \
        break;                         \
    case (base) + 0x0C:                \
        modify<op>(fetchWord());       \
        break;                         \
    case (base) + 0x1B:                \
        modify<op>(directIndexed(x_)); \
        break;                         \
    case (base) + 0x1C:                \
        idle();                        \
        a_ = shift<op>(a_);            \
        break;

void Smp::execute() {
    // One instruction after another up to the run's end, in one loop: a call for each would
    // cost a good part of what most instructions do.
    while (cycle_ < runEnd_) {
        if (halted_) {
            // SLEEP and STOP wait for an interrupt, and this unit has none: only time goes on.
            cycle_ = runEnd_;
            return;
        }
        executeOne();
    }
}

void Smp::executeOne() {
    const std::uint8_t opcode = fetch();
    switch (opcode) {
        SMP_ALU_ROW(0x00, Alu::Or)
        SMP_ALU_ROW(0x20, Alu::And)
        SMP_ALU_ROW(0x40, Alu::Eor)
        SMP_ALU_ROW(0x60, Alu::Cmp)
        SMP_ALU_ROW(0x80, Alu::Adc)
        SMP_ALU_ROW(0xA0, Alu::Sbc)
        SMP_SHIFT_ROW(0x00, Shift::Asl)
        SMP_SHIFT_ROW(0x20, Shift::Rol)
        SMP_SHIFT_ROW(0x40, Shift::Lsr)
        SMP_SHIFT_ROW(0x60, Shift::Ror)
        SMP_SHIFT_ROW(0x80, Shift::Dec)
        SMP_SHIFT_ROW(0xA0, Shift::Inc)

        // Flags and no-ops.
        case 0x00:  // NOP
            idle();
            skipNops();
            break;
        case 0x20:  // CLRP
            idle();
            directPage_ = 0x000;
            break;
        case 0x40:  // SETP
            idle();
            directPage_ = 0x100;
            break;
        case 0x60:  // CLRC
            idle();
            c_ = false;
            break;
        case 0x80:  // SETC
            idle();
            c_ = true;
            break;
        case 0xA0:  // EI
            idle(2);
            i_ = true;
            break;
        case 0xC0:  // DI
            idle(2);
            i_ = false;
            break;
        case 0xE0:  // CLRV
            idle();
            v_ = false;
            h_ = false;
            break;
        case 0xED:  // NOTC
            idle(2);
            c_ = !c_;
            break;

        // Branches.
        case 0x10:  // BPL
            branch(!n_);
            break;
        case 0x30:  // BMI
            branch(n_);
            break;
        case 0x50:  // BVC
            branch(!v_);
            break;
        case 0x70:  // BVS
            branch(v_);
            break;
        case 0x90:  // BCC
            branch(!c_);
            break;
        case 0xB0:  // BCS
            branch(c_);
            break;
        case 0xD0:  // BNE
            branch(!z_);
            break;
        case 0xF0: {  // BEQ
            const auto at = static_cast<std::uint16_t>(pc_ - 1);
            branch(z_);
            const auto back = static_cast<std::uint16_t>(at - pc_);
            if (back == 2 || back == 3) skipTimerWait(pc_, at);
            break;
        }
        case 0x2F: {  // BRA
            const auto at = static_cast<std::uint16_t>(pc_ - 1);
            branch(true);
            if (pc_ == at) skipSpin(at);
            break;
        }
        case 0x03:  // BBS dp.bit, rel
        case 0x23:
        case 0x43:
        case 0x63:
        case 0x83:
        case 0xA3:
        case 0xC3:
        case 0xE3: {
            const std::uint8_t value = read(directAddress());
            idle();
            branch((value >> (opcode >> 5) & 1) != 0);
            break;
        }
        case 0x13:  // BBC dp.bit, rel
        case 0x33:
        case 0x53:
        case 0x73:
        case 0x93:
        case 0xB3:
        case 0xD3:
        case 0xF3: {
            const std::uint8_t value = read(directAddress());
            idle();
            branch((value >> (opcode >> 5) & 1) == 0);
            break;
        }
        case 0x2E: {  // CBNE dp, rel
            const std::uint8_t value = read(directAddress());
            idle();
            branch(a_ != value);
            break;
        }
        case 0xDE: {  // CBNE dp+X, rel
            const std::uint8_t value = read(directIndexed(x_));
            idle();
            branch(a_ != value);
            break;
        }
        case 0x6E: {  // DBNZ dp, rel
            const std::uint16_t address = directAddress();
            const auto value = static_cast<std::uint8_t>(read(address) - 1);
            write(address, value);
            branch(value != 0);
            break;
        }
        case 0xFE:  // DBNZ Y, rel
            idle(2);
            --y_;
            branch(y_ != 0);
            break;

        // Jumps, calls and returns.
        case 0x5F:  // JMP abs
            pc_ = fetchWord();
            break;
        case 0x1F: {  // JMP [abs+X]
            const std::uint16_t pointer = absoluteIndexed(x_);
            pc_ = readWord(pointer);
            break;
        }
        case 0x3F: {  // CALL abs
            const std::uint16_t target = fetchWord();
            idle();
            call(target);
            idle(2);
            break;
        }
        case 0x4F: {  // PCALL up: a call into the last page
            const std::uint8_t low = fetch();
            idle();
            call(static_cast<std::uint16_t>(0xFF00 | low));
            idle();
            break;
        }
        case 0x01:  // TCALL n: a call through the vector at $FFDE - 2n
        case 0x11:
        case 0x21:
        case 0x31:
        case 0x41:
        case 0x51:
        case 0x61:
        case 0x71:
        case 0x81:
        case 0x91:
        case 0xA1:
        case 0xB1:
        case 0xC1:
        case 0xD1:
        case 0xE1:
        case 0xF1: {
            idle(2);
            pushWord(pc_);
            idle();
            const auto vector = static_cast<std::uint16_t>(0xFFDE - 2 * (opcode >> 4));
            pc_ = readWord(vector);
            break;
        }
        case 0x0F: {  // BRK: pushes PC and PSW, then goes through the vector at $FFDE
            idle();
            pushWord(pc_);
            push(packPsw());
            idle();
            pc_ = readWord(0xFFDE);
            b_ = true;
            i_ = false;
            break;
        }
        case 0x6F: {  // RET
            idle(2);
            pc_ = popWord();
            break;
        }
        case 0x7F: {  // RETI
            idle(2);
            unpackPsw(pop());
            pc_ = popWord();
            break;
        }

        // Stack.
        case 0x0D:  // PUSH PSW
            idle();
            push(packPsw());
            idle();
            break;
        case 0x2D:  // PUSH A
            idle();
            push(a_);
            idle();
            break;
        case 0x4D:  // PUSH X
            idle();
            push(x_);
            idle();
            break;
        case 0x6D:  // PUSH Y
            idle();
            push(y_);
            idle();
            break;
        case 0x8E:  // POP PSW
            idle(2);
            unpackPsw(pop());
            break;
        case 0xAE:  // POP A
            idle(2);
            a_ = pop();
            break;
        case 0xCE:  // POP X
            idle(2);
            x_ = pop();
            break;
        case 0xEE:  // POP Y
            idle(2);
            y_ = pop();
            break;

        // Single bits.
        case 0x02:  // SET1 dp.bit
        case 0x22:
        case 0x42:
        case 0x62:
        case 0x82:
        case 0xA2:
        case 0xC2:
        case 0xE2: {
            const std::uint16_t address = directAddress();
            write(address, static_cast<std::uint8_t>(read(address) | 1 << (opcode >> 5)));
            break;
        }
        case 0x12:  // CLR1 dp.bit
        case 0x32:
        case 0x52:
        case 0x72:
        case 0x92:
        case 0xB2:
        case 0xD2:
        case 0xF2: {
            const std::uint16_t address = directAddress();
            write(address, static_cast<std::uint8_t>(read(address) & ~(1 << (opcode >> 5))));
            break;
        }
        case 0x0E:    // TSET1 abs: N and Z as for CMP A with the old value
        case 0x4E: {  // TCLR1 abs
            const std::uint16_t address = fetchWord();
            const std::uint8_t value = read(address);
            setNz(static_cast<std::uint8_t>(a_ - value));
            readThenWrite(address,
                          static_cast<std::uint8_t>(opcode == 0x0E ? value | a_ : value & ~a_));
            break;
        }
        case 0x0A:    // OR1 C, mem.bit
        case 0x2A: {  // OR1 C, /mem.bit
            const bool set = readBit(bitOperand());
            idle();
            c_ = c_ || (opcode == 0x0A ? set : !set);
            break;
        }
        case 0x4A:    // AND1 C, mem.bit
        case 0x6A: {  // AND1 C, /mem.bit
            const bool set = readBit(bitOperand());
            c_ = c_ && (opcode == 0x4A ? set : !set);
            break;
        }
        case 0x8A: {  // EOR1 C, mem.bit
            const bool set = readBit(bitOperand());
            idle();
            c_ = c_ != set;
            break;
        }
        case 0xAA:  // MOV1 C, mem.bit
            c_ = readBit(bitOperand());
            break;
        case 0xCA: {  // MOV1 mem.bit, C
            const BitOperand operand = bitOperand();
            const std::uint8_t value = read(operand.address);
            idle();
            write(operand.address,
                  static_cast<std::uint8_t>(c_ ? value | operand.mask : value & ~operand.mask));
            break;
        }
        case 0xEA: {  // NOT1 mem.bit
            const BitOperand operand = bitOperand();
            write(operand.address, static_cast<std::uint8_t>(read(operand.address) ^ operand.mask));
            break;
        }

        // Comparisons of X and Y.
        case 0xC8:  // CMP X, #imm
            compare(x_, fetch());
            break;
        case 0x3E:  // CMP X, dp
            compare(x_, read(directAddress()));
            break;
        case 0x1E:  // CMP X, abs
            compare(x_, read(fetchWord()));
            break;
        case 0xAD:  // CMP Y, #imm
            compare(y_, fetch());
            break;
        case 0x7E:  // CMP Y, dp
            compare(y_, read(directAddress()));
            break;
        case 0x5E:  // CMP Y, abs
            compare(y_, read(fetchWord()));
            break;

        // INC and DEC of X and Y.
        case 0x1D:  // DEC X
            idle();
            x_ = shift<Shift::Dec>(x_);
            break;
        case 0x3D:  // INC X
            idle();
            x_ = shift<Shift::Inc>(x_);
            break;
        case 0xDC:  // DEC Y
            idle();
            y_ = shift<Shift::Dec>(y_);
            break;
        case 0xFC:  // INC Y
            idle();
            y_ = shift<Shift::Inc>(y_);
            break;

        // 16-bit operations on YA and direct-page words.
        case 0xBA: {  // MOVW YA, dp
            const std::uint8_t offset = fetch();
            a_ = read(direct(offset));
            idle();
            y_ = read(direct(offset + 1u));
            setNz16(static_cast<std::uint16_t>(y_ << 8 | a_));
            break;
        }
        case 0xDA: {  // MOVW dp, YA
            const std::uint8_t offset = fetch();
            readThenWrite(direct(offset), a_);
            write(direct(offset + 1u), y_);
            break;
        }
        case 0x1A:    // DECW dp
        case 0x3A: {  // INCW dp
            const std::uint8_t offset = fetch();
            const int step = opcode == 0x3A ? 1 : -1;
            const unsigned low = read(direct(offset)) + step;
            write(direct(offset), static_cast<std::uint8_t>(low));
            const unsigned high = read(direct(offset + 1u)) + ((low >> 8) != 0 ? step : 0);
            write(direct(offset + 1u), static_cast<std::uint8_t>(high));
            setNz16(static_cast<std::uint16_t>((high & 0xFF) << 8 | (low & 0xFF)));
            break;
        }
        case 0x7A:    // ADDW YA, dp
        case 0x9A: {  // SUBW YA, dp
            const std::uint8_t offset = fetch();
            const std::uint8_t low = read(direct(offset));
            idle();
            const unsigned word = low | read(direct(offset + 1u)) << 8;
            const unsigned ya = static_cast<unsigned>(y_ << 8 | a_);
            unsigned result = 0;
            if (opcode == 0x7A) {
                result = ya + word;
                c_ = result > 0xFFFF;
                h_ = ((ya ^ word ^ result) & 0x1000) != 0;
                v_ = (~(ya ^ word) & (ya ^ result) & 0x8000) != 0;
            } else {
                result = ya - word;
                c_ = ya >= word;
                h_ = ((ya ^ word ^ result) & 0x1000) == 0;
                v_ = ((ya ^ word) & (ya ^ result) & 0x8000) != 0;
            }
            a_ = static_cast<std::uint8_t>(result);
            y_ = static_cast<std::uint8_t>(result >> 8);
            setNz16(static_cast<std::uint16_t>(result));
            break;
        }
        case 0x5A: {  // CMPW YA, dp
            const unsigned word = readDirectWord(fetch());
            const unsigned ya = static_cast<unsigned>(y_ << 8 | a_);
            c_ = ya >= word;
            setNz16(static_cast<std::uint16_t>(ya - word));
            break;
        }
        case 0xCF: {  // MUL YA
            idle(8);
            const unsigned product = static_cast<unsigned>(y_ * a_);
            a_ = static_cast<std::uint8_t>(product);
            y_ = static_cast<std::uint8_t>(product >> 8);
            setNz(y_);
            break;
        }
        case 0x9E:  // DIV YA, X
            idle(11);
            divide();
            break;

        // Decimal adjust and nibble swap.
        case 0xDF:  // DAA
            idle(2);
            decimalAdjustAdd();
            break;
        case 0xBE:  // DAS
            idle(2);
            decimalAdjustSubtract();
            break;
        case 0x9F:  // XCN
            idle(4);
            a_ = static_cast<std::uint8_t>(a_ >> 4 | a_ << 4);
            setNz(a_);
            break;

        // Register transfers.
        case 0x5D:  // MOV X, A
            idle();
            x_ = a_;
            setNz(x_);
            break;
        case 0x7D:  // MOV A, X
            idle();
            a_ = x_;
            setNz(a_);
            break;
        case 0xDD:  // MOV A, Y
            idle();
            a_ = y_;
            setNz(a_);
            break;
        case 0xFD:  // MOV Y, A
            idle();
            y_ = a_;
            setNz(y_);
            break;
        case 0x9D:  // MOV X, SP
            idle();
            x_ = sp_;
            setNz(x_);
            break;
        case 0xBD:  // MOV SP, X
            idle();
            sp_ = x_;
            break;

        // Loads.
        case 0xE8:  // MOV A, #imm
            a_ = fetch();
            setNz(a_);
            break;
        case 0xE4:  // MOV A, dp
            a_ = read(directAddress());
            setNz(a_);
            break;
        case 0xF4:  // MOV A, dp+X
            a_ = read(directIndexed(x_));
            setNz(a_);
            break;
        case 0xE5:  // MOV A, abs
            a_ = read(fetchWord());
            setNz(a_);
            break;
        case 0xF5:  // MOV A, abs+X
            a_ = read(absoluteIndexed(x_));
            setNz(a_);
            break;
        case 0xF6:  // MOV A, abs+Y
            a_ = read(absoluteIndexed(y_));
            setNz(a_);
            break;
        case 0xE6:  // MOV A, (X)
            idle();
            a_ = read(direct(x_));
            setNz(a_);
            break;
        case 0xBF:  // MOV A, (X)+
            idle();
            a_ = read(direct(x_));
            idle();
            ++x_;
            setNz(a_);
            break;
        case 0xF7:  // MOV A, [dp]+Y
            a_ = read(indirectIndexed());
            setNz(a_);
            break;
        case 0xE7:  // MOV A, [dp+X]
            a_ = read(indexedIndirect());
            setNz(a_);
            break;
        case 0xCD:  // MOV X, #imm
            x_ = fetch();
            setNz(x_);
            break;
        case 0xF8:  // MOV X, dp
            x_ = read(directAddress());
            setNz(x_);
            break;
        case 0xF9:  // MOV X, dp+Y
            x_ = read(directIndexed(y_));
            setNz(x_);
            break;
        case 0xE9:  // MOV X, abs
            x_ = read(fetchWord());
            setNz(x_);
            break;
        case 0x8D:  // MOV Y, #imm
            y_ = fetch();
            setNz(y_);
            break;
        case 0xEB:  // MOV Y, dp
            y_ = read(directAddress());
            setNz(y_);
            break;
        case 0xFB:  // MOV Y, dp+X
            y_ = read(directIndexed(x_));
            setNz(y_);
            break;
        case 0xEC:  // MOV Y, abs
            y_ = read(fetchWord());
            setNz(y_);
            break;

        // Stores.
        case 0x8F: {  // MOV dp, #imm
            const std::uint8_t immediate = fetch();
            const std::uint16_t address = directAddress();
            readThenWrite(address, immediate);
            break;
        }
        case 0xFA: {  // MOV dp, dp
            const std::uint8_t value = read(directAddress());
            write(directAddress(), value);
            break;
        }
        case 0xC4:    // MOV dp, A
        case 0xD8:    // MOV dp, X
        case 0xCB: {  // MOV dp, Y
            const std::uint16_t address = directAddress();
            readThenWrite(address, opcode == 0xC4 ? a_ : opcode == 0xD8 ? x_ : y_);
            break;
        }
        case 0xD4:    // MOV dp+X, A
        case 0xDB: {  // MOV dp+X, Y
            const std::uint16_t address = directIndexed(x_);
            readThenWrite(address, opcode == 0xD4 ? a_ : y_);
            break;
        }
        case 0xD9: {  // MOV dp+Y, X
            const std::uint16_t address = directIndexed(y_);
            readThenWrite(address, x_);
            break;
        }
        case 0xC5:    // MOV abs, A
        case 0xC9:    // MOV abs, X
        case 0xCC: {  // MOV abs, Y
            const std::uint16_t address = fetchWord();
            readThenWrite(address, opcode == 0xC5 ? a_ : opcode == 0xC9 ? x_ : y_);
            break;
        }
        case 0xD5:    // MOV abs+X, A
        case 0xD6: {  // MOV abs+Y, A
            const std::uint16_t address = absoluteIndexed(opcode == 0xD5 ? x_ : y_);
            readThenWrite(address, a_);
            break;
        }
        case 0xAF:  // MOV (X)+, A
            idle(2);
            write(direct(x_), a_);
            ++x_;
            break;
        case 0xC6: {  // MOV (X), A
            idle();
            const std::uint16_t address = direct(x_);
            readThenWrite(address, a_);
            break;
        }
        case 0xD7: {  // MOV [dp]+Y, A: the internal cycle comes after the pointer here
            const std::uint8_t offset = fetch();
            const auto address = static_cast<std::uint16_t>(readDirectWord(offset) + y_);
            idle();
            readThenWrite(address, a_);
            break;
        }
        case 0xC7: {  // MOV [dp+X], A
            const std::uint16_t address = indexedIndirect();
            readThenWrite(address, a_);
            break;
        }

        // Halts: nothing can wake the CPU in this unit, so it sleeps until reset or a new
        // state, while the counter goes on.
        case 0xEF:  // SLEEP
        case 0xFF:  // STOP
            idle(2);
            halted_ = true;
            break;

        default:
            // Unreachable: the cases above cover all 256 opcodes.
            break;
    }
}

#undef SMP_ALU_ROW
#undef SMP_SHIFT_ROW

}  // namespace corvalen::spcplay::apu
