#include "EditorHostSupport.h"

#include <zlib.h>

#include <fstream>
#include <set>
#include <string>

namespace kq3test
{

void AudioThread::run()
{
    std::vector<std::vector<float>> inputs (4, std::vector<float> (128));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (128));

    for (int i = 0; running; ++i)
    {
        for (auto& channel : inputs)
            for (size_t s = 0; s < channel.size(); ++s)
                channel[s] = 0.5f * (float) ((s + (size_t) i) % 64) / 64.0f - 0.25f;

        host.processFloat (inputs, outputs);
        ++blocks;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
}

namespace
{
    void appendChunk (std::string& png, const char* type, const std::string& data)
    {
        const auto length = (uint32_t) data.size();

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((length >> shift) & 0xff);

        const std::string typed = std::string (type, 4) + data;
        png += typed;
        const auto crc = (uint32_t) crc32 (0, reinterpret_cast<const Bytef*> (typed.data()), (uInt) typed.size());

        for (int shift = 24; shift >= 0; shift -= 8)
            png += (char) ((crc >> shift) & 0xff);
    }
}

bool writePng (const Picture& picture, const std::filesystem::path& path)
{
    std::string raw;

    for (int y = 0; y < picture.height; ++y)
    {
        raw += '\0'; // no filter

        for (int x = 0; x < picture.width; ++x)
            for (int shift : { 16, 8, 0 })
                raw += (char) ((picture.pixel (x, y) >> shift) & 0xff);
    }

    std::string packed (compressBound ((uLong) raw.size()), '\0');
    auto packedSize = (uLongf) packed.size();

    if (compress2 (reinterpret_cast<Bytef*> (packed.data()), &packedSize, reinterpret_cast<const Bytef*> (raw.data()),
                   (uLong) raw.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;

    packed.resize (packedSize);
    std::string header;

    for (const auto value : { (uint32_t) picture.width, (uint32_t) picture.height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header += (char) ((value >> shift) & 0xff);

    header += std::string ("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace

    std::string png ("\x89PNG\r\n\x1a\n", 8);
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", packed);
    appendChunk (png, "IEND", {});

    std::filesystem::create_directories (path.parent_path());
    std::ofstream out (path, std::ios::binary);
    out << png;
    return out.good();
}

void expectArtworkDrawn (const Picture& picture)
{
    // The artwork is drawn: many colours above the bottom bar, not the host window's white.
    std::set<uint32_t> colours;
    int white = 0;

    for (int y = 0; y < editorHeight - 29; ++y)
        for (int x = 0; x < editorWidth; ++x)
        {
            colours.insert (picture.pixel (x, y));
            white += picture.pixel (x, y) == 0xffffff ? 1 : 0;
        }

    EXPECT_GT (colours.size(), 200u);
    EXPECT_LT (white, editorWidth * 10);

    // The bottom bar is black around its buttons.
    EXPECT_EQ (picture.pixel (300, editorHeight - 3), 0u);
    EXPECT_EQ (picture.pixel (editorWidth - 5, editorHeight - 15), 0u);
}

} // namespace kq3test
