#include "window/icon_pixels.hpp"

namespace corvalen::window {

// 32 by 32 pixels in the 16 colours of the classic palette: a note and its sound on the
// window's own blue.
const char* const kIconPixels[] = {"32 32 16 1",
                                   ". c #000000",
                                   "r c #800000",
                                   "g c #008000",
                                   "o c #808000",
                                   "n c #000080",
                                   "p c #800080",
                                   "t c #008080",
                                   "s c #C0C0C0",
                                   "d c #808080",
                                   "R c #FF0000",
                                   "G c #00FF00",
                                   "Y c #FFFF00",
                                   "B c #0000FF",
                                   "M c #FF00FF",
                                   "C c #00FFFF",
                                   "W c #FFFFFF",
                                   "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WWWWW.BBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WWWWW.BBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.WWW.BBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.WWW.BBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BWWW.BBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BWWW.BBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBWWW.BBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBWWW.BBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBWWW.BBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBYn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBBBY",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBRBBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBBBBRBn",
                                   "nBBBBBBBBBBBBB.WW.BBBBBBBBRBBRRn",
                                   "nBBBBBBBB......WW.BBBBBBBBRRBBRn",
                                   "nBBBBBB..WWWWW.WW.BBBBBBBBBRBBRn",
                                   "nBBBBB.WWWWWWWWWW.BBBBBBBBBRBBRn",
                                   "nBBBB..WWWWWWWWWW.BBBBBBBBBRBBRn",
                                   "nBBBB.WWWWWWWWWWW.BBBBBBBBRRBBRn",
                                   "nBBBB..WWWWWWWWW..BBBBBBBBRBBRRn",
                                   "nBBBBB.WWWWWWWWW.BBBBBBBBBBBBRBn",
                                   "nBBBBBB..WWWWW..BBBBBBBBBBBBRBBn",
                                   "nBBBBBBBB.....BBBBBBBBBBBBBBBBBY",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBYn",
                                   "nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBn",
                                   "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"};

// Drawn here rather than taken from the desktop's icons: looking a themed icon up searches
// hundreds of icon folders on disk, which would slow the window's start for two small pictures.
const char* const kClosedFolderPixels[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #FFFF00",
    "o c #808000",      "W c #FFFFFF",      "................", "................",
    "..kkkkk.........", ".kYYYYYk........", "kYWYYYYYkkkkkkk.", "kWYYYYYYYYYYYYok",
    "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok",
    "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kYYYYYYYYYYYYYok", "kooooooooooooook",
    ".kkkkkkkkkkkkkk.", "................"};

const char* const kOpenFolderPixels[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #FFFF00",
    "o c #808000",      "W c #FFFFFF",      "................", "................",
    "..kkkkk.........", ".kYYYYYk........", "kYWYYYYYkkkkkkk.", "kWYYYYYYYYYYYYk.",
    "kYYYkkkkkkkkkkkk", "kYYkWWWWWWWWWWWk", "kYkWYYYYYYYYYYk.", "kYkWYYYYYYYYYYk.",
    "kkWYYYYYYYYYYk..", "kkWYYYYYYYYYYk..", "kWYYYYYYYYYYk...", "kWYYYYYYYYYYk...",
    "kkkkkkkkkkkkk...", "................"};

const char* const kClosedBoxPixels[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #E0A060",
    "o c #A06020",      "W c #FFFFFF",      "................", "................",
    "..kkkkkkkkkkkk..", ".kYYYYYWWYYYYYk.", "kYYYYYYWWYYYYYYk", "kkkkkkkkkkkkkkkk",
    "koooooooWWoooook", "kooooooooooooook", "kooooooooooooook", "kooooooooooooook",
    "kooooooooooooook", "kooooooooooooook", "kooooooooooooook", "kooooooooooooook",
    "kkkkkkkkkkkkkkkk", "................"};

const char* const kOpenBoxPixels[] = {
    "16 16 5 1",        ". c None",         "k c #000000",      "Y c #E0A060",
    "o c #A06020",      "D c #402000",      "................", "kkk..........kkk",
    "kYYk........kYYk", ".kYYk......kYYk.", "..kYYkkkkkkYYk..", "..kkkDDDDDDkkk..",
    "..kooooooooook..", "..kooooooooook..", "..kooooooooook..", "..kooooooooook..",
    "..kooooooooook..", "..kooooooooook..", "..kooooooooook..", "..kooooooooook..",
    "..kkkkkkkkkkkk..", "................"};

}  // namespace corvalen::window
