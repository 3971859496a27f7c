#include "wav_render.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "player_error.hpp"
#include "song_source.hpp"
#include "system_files.hpp"
#include "wav_file.hpp"

namespace corvalen::spcplay {
namespace {

constexpr std::uint64_t kDefaultLengthMs = 180000;
constexpr std::size_t kFramesPerPiece = 4096;
constexpr std::uint64_t kLargestWavData = 0xFFFFFFFFull - 36;

struct RenderLength {
    std::uint64_t totalMs = 0;
    std::uint64_t fadeMs = 0;
};

// --seconds asks for that many seconds of the song as it sounds, so it takes no fade; the
// tags' length and fade only say how long the song is when nobody said.
RenderLength renderLength(const SongTags& tags, const Options& options) {
    RenderLength length;
    if (options.seconds) {
        length.totalMs = std::uint64_t(std::llround(*options.seconds * 1000.0));
    } else if (tags.lengthMs > 0) {
        length.totalMs = std::uint64_t(tags.lengthMs) + tags.fadeMs;
        length.fadeMs = tags.fadeMs;
    } else {
        length.totalMs = kDefaultLengthMs;
    }
    return length;
}

// The render replaces what is at the output's name, never what a link there leads to, and
// never the song itself, whatever name or link leads to it.
void checkOutputName(const Options& options) {
    const std::string& output = *options.wavPath;
    if (isSameFile(output, options.file))
        throw PlayerError("cannot render '" + options.file + "' into '" + output +
                          "': that is the song's own file (by that name, a link or another "
                          "name of it); name another file for --wav");
    const std::optional<std::string> archive = archiveHolding(options.file);
    if (archive && isSameFile(output, *archive))
        throw PlayerError("cannot render '" + options.file + "' into '" + output +
                          "': that is the archive holding the song; name another file for --wav");
    // A link is judged by what it leads to: "/dev/stdout" is a link to a terminal or a pipe,
    // which a render must not replace with a file.
    std::optional<FileKind> kind = entryKind(output);
    if (kind == FileKind::Link) kind = resolvedKind(output);
    if (kind && *kind != FileKind::Regular)
        throw PlayerError("cannot write '" + output + "': " + notRegularReason(*kind));
    // A file someone protected is theirs, as Play leaves a protected copy of the player.
    if (kind && isReadOnlyFile(output))
        throw PlayerError("cannot write '" + output +
                          "': the file is read-only, and a render does not replace a file that "
                          "was protected. Remove its read-only mark (or delete it) to render "
                          "there, or name another file");
}

}  // namespace

void renderToWav(SoundEngine& engine, const SongTags& tags, const Options& options) {
    // "-" is the standard output, for a pipe or a terminal; any other name is a file.
    const bool toOutput = *options.wavPath == "-";
    if (!toOutput) checkOutputName(options);
    const SampleFormat format = sampleFormatFor(options);
    const RenderLength length = renderLength(tags, options);
    const std::uint64_t rate = std::uint64_t(format.sampleRate);
    const std::uint64_t totalFrames = length.totalMs * rate / 1000;
    const std::uint64_t fadeFrames = length.fadeMs * rate / 1000;
    const std::uint64_t fadeStart = totalFrames - fadeFrames;
    // The sizes in a WAV header are 32-bit: a longer render would leave a file that lies.
    if (totalFrames * format.bytesPerFrame() > kLargestWavData)
        throw PlayerError("cannot write '" + *options.wavPath +
                          "': that many seconds do not fit in a WAV file (4 GiB at most)");

    const std::uint32_t dataBytes = std::uint32_t(totalFrames * format.bytesPerFrame());
    if (toOutput) setBinaryOutput();
    WavFile wav = toOutput ? WavFile(format, dataBytes) : WavFile(*options.wavPath, format);
    std::vector<std::int16_t> stereo(kFramesPerPiece * 2);
    std::vector<std::uint8_t> bytes(kFramesPerPiece * format.bytesPerFrame());
    for (std::uint64_t done = 0; done < totalFrames;) {
        std::size_t frames =
            std::size_t(std::min<std::uint64_t>(kFramesPerPiece, totalFrames - done));
        std::span<std::int16_t> piece(stereo.data(), frames * 2);
        engine.render(piece);
        // A straight fall to silence over the fade, as the tags' fade time means.
        for (std::uint64_t frame = std::max(done, fadeStart); frame < done + frames; ++frame) {
            double gain = double(totalFrames - frame) / double(fadeFrames);
            std::size_t i = std::size_t(frame - done);
            piece[2 * i] = std::int16_t(piece[2 * i] * gain);
            piece[2 * i + 1] = std::int16_t(piece[2 * i + 1] * gain);
        }
        std::span<std::uint8_t> out(bytes.data(), frames * format.bytesPerFrame());
        convertSamples(piece, format, out);
        wav.write(out);
        done += frames;
    }
    wav.finish();
}

}  // namespace corvalen::spcplay
