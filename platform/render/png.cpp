/*
 * Reads pixels from a picture and writes it as a PNG file, first through OSG's image writer and,
 * if that fails, with a small encoder of its own. Picture rows are stored bottom first, three
 * bytes a pixel, with no padding. writePng checks the size before either way is tried, and
 * writeStoredPng counts on that check when it steps through the rows. The encoder builds the whole
 * file in memory: rows, then the zlib stream around them, then the chunks.
 */
#include <array>
#include <cstdint>
#include <fstream>

#include <osg/Image>
#include <osgDB/WriteFile>

#include "platform/core/log.h"
#include "platform/render/window.h"

namespace rr::render {

namespace {
// Table-driven CRC-32, one byte at a time; the table is built on the first call. Because the value
// is inverted on entry and on return, an earlier result can be passed as crc to carry on over more
// data.
std::uint32_t crc32(const std::uint8_t* data, size_t n, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Highest byte first, the order PNG uses for its lengths, sizes and CRCs and zlib for its closing
// checksum.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the data alone, while the CRC covers the type and the data, so the two are
// joined in body first. type must hold at least four characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

// Without the image plugin: a valid PNG with stored (uncompressed) deflate blocks.
bool writeStoredPng(const Image& image, const std::string& path) {
    std::vector<std::uint8_t> raw;
    size_t row = static_cast<size_t>(image.width) * 3;
    raw.reserve((row + 1) * static_cast<size_t>(image.height));
    for (int y = image.height - 1; y >= 0; --y) {  // PNG rows go from the top
        // Each row starts with its filter type, 0 for unfiltered bytes; this is the extra byte in
        // the reserve above.
        raw.push_back(0);
        const std::uint8_t* line = image.rgb.data() + row * static_cast<size_t>(y);
        raw.insert(raw.end(), line, line + row);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        // A stored block has a 16-bit length, so 100000 bytes go out as blocks of 65535 and 34465,
        // and only the second is marked last.
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n >= raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is followed by its complement, both low byte first; a decoder rejects the
        // block if they do not match.
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
        at += n;
        if (last) break;
    }
    // Adler-32 over the uncompressed bytes, which ends the zlib stream. Reducing at every step
    // keeps both sums below 65521, so each fits its half of the 32-bit result.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
}  // namespace

// y counts from the bottom row. A point outside the picture, or a buffer too short for its stated
// size, gives black.
Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        return Color::black();
    const std::uint8_t* p = rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
}

bool writePng(const Image& image, const std::string& path) {
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3) {
        log::warning("screenshot: no picture to write to ", path);
        return false;
    }
    osg::ref_ptr<osg::Image> osgImage = new osg::Image;
    // Packing 1 leaves no padding between rows, so the flat copy below lines up; with packing 4, a
    // row of 5 pixels would take 16 bytes instead of 15.
    osgImage->allocateImage(image.width, image.height, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    std::copy(image.rgb.begin(), image.rgb.begin() + static_cast<long>(image.width) * image.height * 3, osgImage->data());
    osgImage->setOrigin(osg::Image::BOTTOM_LEFT);
    if (osgDB::writeImageFile(*osgImage, path)) return true;
    log::debug("screenshot: the image plugin did not write ", path, "; writing it ourselves");
    if (writeStoredPng(image, path)) return true;
    log::warning("screenshot: cannot write ", path);
    return false;
}

}  // namespace rr::render
