// The reference for the render benchmark: the plainest libgme render loop of a file into a
// 16-bit stereo WAV file, with nothing of the player around it.
// Usage: gme_reference_render SONG SECONDS RATE OUT.wav

#include <gme/gme.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void put32(std::FILE* f, unsigned v) {
    for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}
void put16(std::FILE* f, unsigned v) {
    std::fputc(int(v & 0xFF), f);
    std::fputc(int((v >> 8) & 0xFF), f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SONG SECONDS RATE OUT.wav\n", argv[0]);
        return 2;
    }
    const long seconds = std::atol(argv[2]);
    const int rate = std::atoi(argv[3]);
    Music_Emu* emu = nullptr;
    if (gme_err_t error = gme_open_file(argv[1], &emu, rate)) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    gme_set_autoload_playback_limit(emu, 0);
    gme_ignore_silence(emu, 1);
    gme_start_track(emu, 0);
    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out) return 1;
    const unsigned dataBytes = unsigned(seconds * rate * 4);
    std::fwrite("RIFF", 1, 4, out);
    put32(out, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    put32(out, 16);
    put16(out, 1);
    put16(out, 2);
    put32(out, unsigned(rate));
    put32(out, unsigned(rate) * 4);
    put16(out, 4);
    put16(out, 16);
    std::fwrite("data", 1, 4, out);
    put32(out, dataBytes);
    std::vector<short> buffer(4096 * 2);
    for (long left = seconds * rate; left > 0;) {
        long frames = left < 4096 ? left : 4096;
        gme_play(emu, int(frames * 2), buffer.data());
        std::fwrite(buffer.data(), 4, size_t(frames), out);
        left -= frames;
    }
    std::fclose(out);
    gme_delete(emu);
    return 0;
}
