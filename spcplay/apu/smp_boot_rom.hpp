#pragma once

// The S-SMP's 64-byte boot ROM at $FFC0-$FFFF, assembled by hand from its documented listing.
// It clears $0001-$00EF, tells the outside world it is ready ($AA, $BB on ports 0/1), then
// takes blocks of bytes through the ports: port 2/3 give an address, port 1 a command (non-zero:
// a block follows, zero: jump there), port 0 the count that both sides step through.

#include <array>
#include <cstdint>

namespace corvalen::spcplay::apu {

inline constexpr std::array<std::uint8_t, 64> kSmpBootRom = {
    0xCD, 0xEF,        // FFC0  mov x, #$EF
    0xBD,              // FFC2  mov sp, x
    0xE8, 0x00,        // FFC3  mov a, #$00
    0xC6,              // FFC5  mov (x), a         clear $01-$EF, downwards
    0x1D,              // FFC6  dec x
    0xD0, 0xFC,        // FFC7  bne $FFC5
    0x8F, 0xAA, 0xF4,  // FFC9  mov $F4, #$AA      ready
    0x8F, 0xBB, 0xF5,  // FFCC  mov $F5, #$BB
    0x78, 0xCC, 0xF4,  // FFCF  cmp $F4, #$CC      wait for the first command
    0xD0, 0xFB,        // FFD2  bne $FFCF
    0x2F, 0x19,        // FFD4  bra $FFEF
    0xEB, 0xF4,        // FFD6  mov y, $F4         a block: wait for count 0
    0xD0, 0xFC,        // FFD8  bne $FFD6
    0x7E, 0xF4,        // FFDA  cmp y, $F4         next byte when port 0 shows its count
    0xD0, 0x0B,        // FFDC  bne $FFE9
    0xE4, 0xF5,        // FFDE  mov a, $F5         the byte
    0xCB, 0xF4,        // FFE0  mov $F4, y         acknowledge it
    0xD7, 0x00,        // FFE2  mov [$00]+y, a
    0xFC,              // FFE4  inc y
    0xD0, 0xF3,        // FFE5  bne $FFDA
    0xAB, 0x01,        // FFE7  inc $01            next 256-byte page
    0x10, 0xEF,        // FFE9  bpl $FFDA
    0x7E, 0xF4,        // FFEB  cmp y, $F4         a count ahead of ours ends the block
    0x10, 0xEB,        // FFED  bpl $FFDA
    0xBA, 0xF6,        // FFEF  movw ya, $F6       address of the block or the entry point
    0xDA, 0x00,        // FFF1  movw $00, ya
    0xBA, 0xF4,        // FFF3  movw ya, $F4       command (Y) and count (A)
    0xC4, 0xF4,        // FFF5  mov $F4, a         acknowledge the command
    0xDD,              // FFF7  mov a, y
    0x5D,              // FFF8  mov x, a
    0xD0, 0xDB,        // FFF9  bne $FFD6          non-zero: a block follows
    0x1F, 0x00, 0x00,  // FFFB  jmp [$0000+x]      zero: start the program
    0xC0, 0xFF,        // FFFE  reset vector: $FFC0
};

}  // namespace corvalen::spcplay::apu
