/*
 * Reads and writes whole files, and encodes pictures as PNG and sound as WAV. Both encoders build
 * the complete file in a Buffer before write_bytes opens the output, so a failed compression
 * leaves an existing file untouched. PNG stores its numbers high byte first and WAV low byte
 * first, hence the two ways of appending them.
 */
#include "media.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include <zlib.h>

namespace trevane::headless {

namespace {

struct Buffer {
    std::vector<std::uint8_t> bytes;

    Buffer& text(std::string_view text) {
        for (const char c : text) bytes.push_back(c);
        return *this;
    }
    Buffer& little(std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(value >> 8 * i);
        return *this;
    }
    // Takes the low `width` bytes, highest first. With a width of 3, the pixel 0xFF102030 gives 10
    // 20 30 and loses its unused top byte.
    Buffer& big(std::uint32_t value, int width) {
        while (width--) bytes.push_back(value >> 8 * width);
        return *this;
    }
};

void add_chunk(Buffer& png, std::string_view type, std::span<const std::uint8_t> data) {
    png.big(data.size(), 4);
    // The length counts the data alone, but the checksum covers the type as well, so it starts
    // here. An index stays good when the vector grows; a pointer would not.
    const std::size_t start = png.bytes.size();
    png.text(type);
    png.bytes.insert(png.bytes.end(), data.begin(), data.end());
    png.big(crc32(0, &png.bytes[start], png.bytes.size() - start), 4);
}

} // namespace

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), {}};
}

void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Flushing here brings out write errors that the destructor would swallow. A file that failed
    // to open is caught here too.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

void write_png(const std::filesystem::path& path, const Picture& picture) {
    constexpr int BITS_PER_COMPONENT = 8, TRUE_COLOUR = 2, UNFILTERED = 0;

    Buffer rows;
    for (unsigned y = 0; y < picture.height; ++y) {
        rows.big(UNFILTERED, 1);
        for (unsigned x = 0; x < picture.width; ++x) rows.big(picture.at(x, y), 3);
    }
    // This is the worst case; compress replaces it with the true size, and only that much of the
    // buffer goes into the file.
    uLongf size = compressBound(rows.bytes.size());
    std::vector<std::uint8_t> packed(size);
    if (compress(packed.data(), &size, rows.bytes.data(), rows.bytes.size()) != Z_OK)
        throw std::runtime_error("cannot compress " + path.string());

    Buffer header, png;
    header.big(picture.width, 4).big(picture.height, 4).big(BITS_PER_COMPONENT, 1).big(TRUE_COLOUR, 1).big(0, 3);
    png.text("\x89PNG\r\n\x1A\n");
    add_chunk(png, "IHDR", header.bytes);
    add_chunk(png, "IDAT", std::span(packed).first(size));
    add_chunk(png, "IEND", {});
    write_bytes(path, png.bytes);
}

void write_wav(const std::filesystem::path& path, std::span<const std::int16_t> samples, unsigned rate) {
    constexpr int PCM = 1, CHANNELS = 2, BITS = 16, FRAME_BYTES = CHANNELS * BITS / 8;

    Buffer wav;
    // The 36 bytes are what follows this field besides the samples: 4 for WAVE, 24 for the format
    // chunk and 8 for the data chunk's head.
    wav.text("RIFF").little(36 + samples.size_bytes(), 4).text("WAVE");
    wav.text("fmt ").little(16, 4).little(PCM, 2).little(CHANNELS, 2);
    wav.little(rate, 4).little(rate * FRAME_BYTES, 4).little(FRAME_BYTES, 2).little(BITS, 2);
    wav.text("data").little(samples.size_bytes(), 4);
    for (const std::int16_t sample : samples) wav.little(sample, 2);
    write_bytes(path, wav.bytes);
}

} // namespace trevane::headless
